#pragma once
// Reading a `holdout sim --dump` file in end-to-end tests.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace holdout::test {

// The dumped object at `path`; a test failure (and an empty object) when there is none.
inline const nlohmann::json& objectAt(const nlohmann::json& dump, const std::string& path) {
    for (auto& o : dump["objects"])
        if (o["path"] == path) return o;
    ADD_FAILURE() << "no object " << path;
    static const nlohmann::json none = nlohmann::json::object();
    return none;
}

}  // namespace holdout::test
