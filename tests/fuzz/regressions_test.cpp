// Every input the fuzzers ever crashed a reader with, kept in fuzz/regressions/<reader>/, read again
// by the same reader: each must now be taken or refused, nothing else.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "fuzz/Readers.h"

namespace holdout {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> kept(const char* reader) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(fs::path(HOLDOUT_FUZZ_DIR) / "regressions" / reader))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Reader {
    const char* name;
    void (*read)(std::string_view);
};
void PrintTo(const Reader& r, std::ostream* os) { *os << r.name; }

class FuzzRegressions : public ::testing::TestWithParam<Reader> {};

TEST_P(FuzzRegressions, EveryKeptInputIsTakenOrRefused) {
    const auto files = kept(GetParam().name);
    EXPECT_FALSE(files.empty()) << "no kept inputs for " << GetParam().name;
    for (const auto& f : files) {
        SCOPED_TRACE(f.filename().string());
        GetParam().read(bytesOf(f));  // a crash or a sanitizer report fails the whole run
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, FuzzRegressions,
                         ::testing::Values(Reader{"save", fuzz::readSave}, Reader{"scene", fuzz::readScene},
                                           Reader{"controller", fuzz::readController},
                                           Reader{"input", fuzz::readInputScript}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace holdout
