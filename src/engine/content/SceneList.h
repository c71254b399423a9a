#pragma once
// The scene list: build index -> scene file. Read from content/scenes.json:
//   { "scenes": ["city.json"] }
// Paths are relative to the content folder.

#include <filesystem>
#include <string>
#include <vector>

namespace holdout {

struct SceneList {
    std::vector<std::filesystem::path> files;  // by build index, as full paths

    // Reads the list; false with a message naming the file and place when it is not valid.
    static bool load(const std::filesystem::path& file, SceneList& out, std::string* error);
};

}  // namespace holdout
