#pragma once
// Reading a JSON content file with a message fit for the author: "FILE: line L, column C: ...".

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace holdout {

// The whole file as text; false with "FILE: cannot be read" when it cannot be opened.
bool readTextFile(const std::filesystem::path& file, std::string& out, std::string* error);
bool readJsonFile(const std::filesystem::path& file, nlohmann::json& out, std::string* error);
bool parseJsonText(const std::string& text, const std::string& name, nlohmann::json& out, std::string* error);

}  // namespace holdout
