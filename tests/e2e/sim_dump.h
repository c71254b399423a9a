#pragma once
// Runs `holdout sim ARGS --dump` and reads the dump back; finds an object in it by path.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "e2e/sim_run.h"

namespace holdout::test {

// `name` is the dump's file name, unique within the test binary's run.
inline nlohmann::json simDump(const std::string& args, const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("holdout_sim_dump_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto dump = dir / name;
    auto r = runHoldout("sim " + args + " --dump '" + dump.string() + "'");
    EXPECT_EQ(r.code, 0) << r.err;
    if (r.code != 0) return nlohmann::json::object();
    return nlohmann::json::parse(slurp(dump));
}

inline const nlohmann::json& objectAt(const nlohmann::json& dump, const std::string& path) {
    if (dump.contains("objects"))
        for (auto& o : dump["objects"])
            if (o["path"] == path) return o;
    ADD_FAILURE() << "no object " << path;
    static const nlohmann::json none = nlohmann::json::object();
    return none;
}

}  // namespace holdout::test
