#pragma once
// Reading JSON text with a message fit for the author: "FILE: line L, column C: ...".
//
// Every reader of a file that a person or a program may hand the game (scenes, prefabs, the scene
// list, animation controllers, the save) goes through here, so that they share its limits: no NUL
// bytes, no nesting past kMaxJsonNesting, no number beyond a double, and messages that never carry
// the library's tags or a whole hostile value. It is an engine module of its own, below the store,
// the animation module and the content loader, which all read JSON files.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace holdout {

// Everything that walks a parsed document (dumping, destroying, the loader) may recurse, so a hostile
// file nested a million levels deep would overflow the stack; no content comes near this.
constexpr int kMaxJsonNesting = 256;

// The whole file as text; false with "FILE: cannot be read" when it cannot be opened or is a folder.
bool readTextFile(const std::filesystem::path& file, std::string& out, std::string* error);

// Parses `text` (named `name` in messages; with no name they start at the place) into `out`. Instantiated for
// nlohmann::json and nlohmann::ordered_json.
template <class Json>
bool parseJsonText(std::string_view text, const std::string& name, Json& out, std::string* error);
bool readJsonFile(const std::filesystem::path& file, nlohmann::json& out, std::string* error);

// "line L, column C" of a byte offset into `text`.
std::string lineAndColumn(std::string_view text, size_t offset);
// Where a fault that the JSON event reader reported at `position`, after reading `token`, lies: the
// last byte read, or the start of a number too large to hold.
size_t jsonFaultOffset(size_t position, const std::string& token, const nlohmann::json::exception& e);
// What a JSON library fault says, without its "[json.exception...]" tag and cut to a readable length.
std::string plainJsonReason(const nlohmann::json::exception& e);
// `s` itself, or its first `max` bytes and "..." when it is longer: a value quoted in a message.
std::string shortened(std::string_view s, size_t max = 40);
// The offset of the first NUL byte of `text`, or npos. The JSON reader takes a NUL for the end of the
// text, so "{}\0anything" would otherwise pass for a valid file.
size_t nulByte(std::string_view text);

}  // namespace holdout
