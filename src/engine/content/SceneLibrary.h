#pragma once
// The scenes a game loads by build index, and what makes a load after the first cheap: the plan of
// each scene loaded once (ScenePlan.h), and the playing scene built again ahead of time, a slice in
// each frame's spare time, for the load that will want it: a lost game and a won day both load the
// scene that is playing. A load that finds that build whole only begins it.

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Loader.h"

namespace holdout {

class Runtime;
class Scene;
class SceneBuild;
class ScenePlan;

class SceneLibrary {
public:
    SceneLibrary(std::vector<std::filesystem::path> files, LoadOptions options);
    ~SceneLibrary();

    // The scene with this build index, not begun: the one built ahead (finished now if it is not
    // whole), else one built from the scene's plan, else one loaded from its file, which records the
    // plan. A plan whose files changed since is dropped and the file loaded again. Null with `error`
    // set when there is no scene with that index or its file is refused.
    std::unique_ptr<Scene> build(Runtime& runtime, int buildIndex, std::string* error);
    // Builds ahead the scene with this index for about `budget` of wall time; nothing when it is
    // whole already or the scene was never loaded.
    void prepare(Runtime& runtime, int buildIndex, std::chrono::microseconds budget);
    // Whether the build ahead of this index is whole (for tests and benches).
    bool prepared(int buildIndex) const;
    // How the scenes built so far were made.
    struct Counts {
        int fromFiles = 0, fromPlan = 0, builtAhead = 0;
    };
    Counts counts() const { return counts_; }

private:
    std::vector<std::filesystem::path> files_;
    LoadOptions options_;
    std::map<int, std::shared_ptr<const ScenePlan>> plans_;
    std::unique_ptr<SceneBuild> ahead_;
    Counts counts_;
};

}  // namespace holdout
