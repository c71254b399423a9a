/*
 * Turns the JSON scene list into full paths whose position in the array is the build index,
 * refusing the list at the first bad entry.
 */
#include "engine/content/SceneList.h"

#include "engine/json/JsonFile.h"

namespace holdout {

bool SceneList::load(const std::filesystem::path& file, SceneList& out, std::string* error) {
    nlohmann::json doc;
    if (!readJsonFile(file, doc, error)) return false;
    auto refuse = [&](const std::string& where, const std::string& message) {
        if (error) *error = file.string() + ": " + where + ": " + message;
        return false;
    };
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
        return refuse("scenes", "expected a list of scene files");
    // Cleared only once the outer shape is known to be good; a bad entry further on leaves the
    // earlier ones in `out`.
    out.files.clear();
    for (size_t i = 0; i < doc["scenes"].size(); ++i) {
        const auto& s = doc["scenes"][i];
        if (!s.is_string())
            return refuse("scenes[" + std::to_string(i) + "]", "expected a file name, got " + s.dump());
        // Joined to the list's own folder: "city.json" in content/scenes.json becomes
        // content/city.json.
        out.files.push_back(file.parent_path() / s.get<std::string>());
    }
    if (out.files.empty()) return refuse("scenes", "needs at least one scene");
    return true;
}

}  // namespace holdout
