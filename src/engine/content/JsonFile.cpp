#include "engine/content/JsonFile.h"

#include <fstream>
#include <regex>
#include <sstream>

namespace holdout {

namespace {

// Everything that walks a parsed document (dumping, destroying, the loader) recurses, so a hostile
// file nested a million levels deep would overflow the stack; no content comes near this.
constexpr int kMaxNesting = 256;

// The byte offset of the bracket that opens one level too many, or npos.
size_t tooDeep(const std::string& text) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxNesting) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string::npos;
}

std::string lineAndColumn(const std::string& text, size_t end) {
    size_t line = 1, lineStart = 0;
    for (size_t i = 0; i < end; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return "line " + std::to_string(line) + ", column " + std::to_string(end - lineStart + 1);
}

}  // namespace

bool parseJsonText(const std::string& text, const std::string& name, nlohmann::json& out,
                   std::string* error) {
    if (size_t at = tooDeep(text); at != std::string::npos) {
        if (error)
            *error = name + ": " + lineAndColumn(text, at) + ": nested deeper than " +
                     std::to_string(kMaxNesting) + " levels";
        return false;
    }
    try {
        out = nlohmann::json::parse(text);
        return true;
    } catch (const nlohmann::json::parse_error& e) {
        // The parser reports a byte offset; authors think in lines.
        size_t end = std::min(e.byte > 0 ? e.byte - 1 : 0, text.size());
        static const std::regex prefix(
            R"(^\[json\.exception\.[a-z_]+\.\d+\] (parse error( at line \d+, column \d+)?: )?)");
        std::string reason = std::regex_replace(e.what(), prefix, "");
        if (error) *error = name + ": " + lineAndColumn(text, end) + ": " + reason;
        return false;
    }
}

bool readTextFile(const std::filesystem::path& file, std::string& out, std::string* error) {
    // A folder opens as a stream that reads nothing, and would pass for an empty file.
    std::error_code ec;
    std::ifstream in(file, std::ios::binary);
    if (!in || std::filesystem::is_directory(file, ec)) {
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
