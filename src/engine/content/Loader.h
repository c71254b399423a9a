#pragma once
// The content loader: a JSON scene file -> a scene of objects and components, validated before
// anything runs. The format is described in docs/scene-format.md.
//
// Loading is in four passes: build every object and component from the file (prefab instances
// expanded, settings applied), resolve every reference by path, validate the scene against what each
// component type declares (engine/scene/Validate.h), and only then hand the scene back for
// Scene::begin(). Any fault refuses the whole
// file with one message: "FILE: JSON.PATH: what is wrong" (with "line N" for a parse error).

#include <filesystem>
#include <memory>
#include <string>

namespace holdout {

class Runtime;
class Scene;
class ScenePlan;

struct LoadOptions {
    // Prefab files and other content paths (animation controllers) are relative to this folder; a
    // path not found there is looked up beside the scene file.
    std::filesystem::path contentDir;
};

// Builds the scene, finding component types in `runtime.types()`; null with `error` set when the file
// is refused. The scene has not begun. With a `plan` (made for this runtime, index, file and content
// folder, and empty), the steps taken are recorded in it; it builds the same scene again when the load
// succeeded, and is to be dropped when it did not.
std::unique_ptr<Scene> loadSceneFile(Runtime& runtime, int buildIndex, const std::filesystem::path& file,
                                     const LoadOptions& options, std::string* error,
                                     ScenePlan* plan = nullptr);

}  // namespace holdout
