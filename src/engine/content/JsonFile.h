#pragma once
// Reading a JSON content file with a message fit for the author: "FILE: line L, column C: ...".

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace holdout {

bool readJsonFile(const std::filesystem::path& file, nlohmann::json& out, std::string* error);
bool parseJsonText(const std::string& text, const std::string& name, nlohmann::json& out, std::string* error);

}  // namespace holdout
