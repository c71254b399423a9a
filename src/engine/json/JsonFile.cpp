#include "engine/json/JsonFile.h"

#include <fstream>
#include <sstream>

namespace holdout {

namespace {

// The byte offset of the bracket that opens one level too many, or npos.
size_t tooDeep(std::string_view text) {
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
            if (++depth > kMaxJsonNesting) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string::npos;
}

// Reads a text again only to learn where it goes wrong: the DOM parser reports no place for a number
// beyond the double range, the event parser does.
template <class Json>
struct FaultLocator : nlohmann::json_sax<Json> {
    using Base = nlohmann::json_sax<Json>;
    size_t offset = 0;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(typename Base::number_integer_t) override { return true; }
    bool number_unsigned(typename Base::number_unsigned_t) override { return true; }
    bool number_float(typename Base::number_float_t, const typename Base::string_t&) override { return true; }
    bool string(typename Base::string_t&) override { return true; }
    bool binary(typename Base::binary_t&) override { return true; }
    bool start_object(size_t) override { return true; }
    bool key(typename Base::string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(size_t at, const std::string& last, const nlohmann::json::exception& e) override {
        offset = jsonFaultOffset(at, last, e);
        return false;
    }
};

}  // namespace

std::string lineAndColumn(std::string_view text, size_t offset) {
    size_t line = 1, lineStart = 0;
    offset = std::min(offset, text.size());
    for (size_t i = 0; i < offset; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

size_t jsonFaultOffset(size_t position, const std::string& token, const nlohmann::json::exception& e) {
    // The reader reports the offset just past what it read; the number it could not hold starts where
    // its token does.
    if (e.id == 406 && position >= token.size()) return position - token.size();
    return position > 0 ? position - 1 : 0;
}

std::string shortened(std::string_view s, size_t max) {
    if (s.size() <= max) return std::string(s);
    return std::string(s.substr(0, max)) + "...";
}

size_t nulByte(std::string_view text) { return text.find('\0'); }

std::string plainJsonReason(const nlohmann::json::exception& e) {
    // Plain string work, no regular expressions: the library's text quotes the token it stopped at,
    // which a hostile file makes tens of thousands of bytes long, and the standard regex engine recurses
    // once per character.
    std::string_view what = e.what();
    if (what.starts_with("[json.exception.")) {
        const size_t tagEnd = what.find("] ");
        if (tagEnd != std::string_view::npos) what.remove_prefix(tagEnd + 2);
    }
    constexpr std::string_view overflow = "number overflow parsing '";
    if (e.id == 406 && what.starts_with(overflow) && what.ends_with("'"))
        return "the number " + shortened(what.substr(overflow.size(), what.size() - overflow.size() - 1)) +
               " is too large";
    // "parse error at line 1, column 9: ..." repeats the place the message gives in its own way.
    if (what.starts_with("parse error")) {
        const size_t colon = what.find(": ");
        if (colon != std::string_view::npos) what.remove_prefix(colon + 2);
    }
    return shortened(what, 160);
}

template <class Json>
bool parseJsonText(std::string_view text, const std::string& name, Json& out, std::string* error) {
    auto refuse = [&](size_t at, const std::string& what) {
        if (error) *error = (name.empty() ? "" : name + ": ") + lineAndColumn(text, at) + ": " + what;
        return false;
    };
    if (size_t at = nulByte(text); at != std::string::npos)
        return refuse(at, "a NUL byte: this is not a text file");
    if (size_t at = tooDeep(text); at != std::string::npos)
        return refuse(at, "nested deeper than " + std::to_string(kMaxJsonNesting) + " levels");
    try {
        out = Json::parse(text.begin(), text.end());
        return true;
    } catch (const nlohmann::json::exception& e) {
        FaultLocator<Json> where;
        Json::sax_parse(text.begin(), text.end(), &where);
        return refuse(where.offset, plainJsonReason(e));
    }
}

template bool parseJsonText<nlohmann::json>(std::string_view, const std::string&, nlohmann::json&,
                                            std::string*);
template bool parseJsonText<nlohmann::ordered_json>(std::string_view, const std::string&,
                                                    nlohmann::ordered_json&, std::string*);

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
