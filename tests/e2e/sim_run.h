#pragma once
// Runs the built `holdout` executable and captures its exit code, stdout and stderr.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace holdout::test {

struct Run {
    int code = -1;
    std::string out, err;
};

inline std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// `args` is appended to the command line as written (quote paths with spaces yourself).
inline Run runHoldout(const std::string& args,
                      const std::filesystem::path& cwd = HOLDOUT_FIXTURES_DIR "/content") {
    static int serial = 0;
    auto dir = std::filesystem::temp_directory_path() / ("holdout_run_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto out = dir / ("out" + std::to_string(serial));
    auto err = dir / ("err" + std::to_string(serial++));
    std::string cmd = "cd '" + cwd.string() + "' && '" HOLDOUT_BINARY "' " + args + " >'" + out.string() +
                      "' 2>'" + err.string() + "'";
    int status = std::system(cmd.c_str());
    Run r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

}  // namespace holdout::test
