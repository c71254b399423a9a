#include "engine/content/JsonFile.h"

#include <fstream>
#include <regex>
#include <sstream>

namespace holdout {

bool parseJsonText(const std::string& text, const std::string& name, nlohmann::json& out,
                   std::string* error) {
    try {
        out = nlohmann::json::parse(text);
        return true;
    } catch (const nlohmann::json::parse_error& e) {
        // The parser reports a byte offset; authors think in lines.
        size_t end = std::min(e.byte > 0 ? e.byte - 1 : 0, text.size());
        size_t line = 1, lineStart = 0;
        for (size_t i = 0; i < end; ++i)
            if (text[i] == '\n') {
                ++line;
                lineStart = i + 1;
            }
        static const std::regex prefix(
            R"(^\[json\.exception\.[a-z_]+\.\d+\] (parse error( at line \d+, column \d+)?: )?)");
        std::string reason = std::regex_replace(e.what(), prefix, "");
        if (error)
            *error = name + ": line " + std::to_string(line) + ", column " +
                     std::to_string(end - lineStart + 1) + ": " + reason;
        return false;
    }
}

bool readTextFile(const std::filesystem::path& file, std::string& out, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = file.string() + ": cannot be read";
        return false;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    out = buf.str();
    return true;
}

bool readJsonFile(const std::filesystem::path& file, nlohmann::json& out, std::string* error) {
    std::string text;
    return readTextFile(file, text, error) && parseJsonText(text, file.string(), out, error);
}

}  // namespace holdout
