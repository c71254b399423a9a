/*
 * Serves a scene from the cheapest source that still holds: a build made ahead, a recorded plan,
 * or the file itself. A first load goes through loadSceneFile() and stores its plan in plans_;
 * from then on prepare() can replay that plan into ahead_ between frames, and build() takes the
 * result. Each build() with a valid index empties ahead_, so preparation starts anew after it.
 * Plans are shared with the builds that replay them, so dropping one from the map leaves a running
 * build intact.
 */
#include "engine/content/SceneLibrary.h"

#include "engine/content/ScenePlan.h"
#include "engine/scene/Scene.h"

namespace holdout {

namespace {

// Steps between looks at the clock: a slice of them takes a few microseconds.
constexpr size_t kStepsPerLook = 64;

}  // namespace

SceneLibrary::SceneLibrary(std::vector<std::filesystem::path> files, LoadOptions options)
    : files_(std::move(files)), options_(std::move(options)) {}

SceneLibrary::~SceneLibrary() = default;

std::unique_ptr<Scene> SceneLibrary::build(Runtime& runtime, int buildIndex, std::string* error) {
    if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= files_.size()) {
        if (error) *error = "no scene with build index " + std::to_string(buildIndex);
        return nullptr;
    }
    // Taken out of the member first, so a build ahead for another index is dropped too.
    std::unique_ptr<SceneBuild> ahead = std::move(ahead_);
    auto known = plans_.find(buildIndex);
    if (known != plans_.end()) {
        if (known->second->current(runtime)) {
            // Compared by address: a build made from a plan since replaced does not count.
            const bool builtAhead = ahead && &ahead->plan() == known->second.get();
            if (!builtAhead) ahead = std::make_unique<SceneBuild>(runtime, known->second);
            if (auto scene = ahead->take()) {
                ++(builtAhead ? counts_.builtAhead : counts_.fromPlan);
                return scene;
            }
        }
        // Reached when the plan is stale or a component check refused its build; the load below
        // records a new one.
        plans_.erase(known);
    }
    ahead.reset();
    const std::filesystem::path& file = files_[static_cast<size_t>(buildIndex)];
    auto plan = std::make_shared<ScenePlan>(runtime, buildIndex, file, options_.contentDir);
    auto scene = loadSceneFile(runtime, buildIndex, file, options_, error, plan.get());
    ++counts_.fromFiles;
    if (scene) plans_[buildIndex] = std::move(plan);
    return scene;
}

void SceneLibrary::prepare(Runtime& runtime, int buildIndex, std::chrono::microseconds budget) {
    auto known = plans_.find(buildIndex);
    if (known == plans_.end()) return;
    // A build under way is kept only while it replays this very plan. Whether the files changed is
    // left to build().
    if (!ahead_ || &ahead_->plan() != known->second.get())
        ahead_ = std::make_unique<SceneBuild>(runtime, known->second);
    const auto until = std::chrono::steady_clock::now() + budget;
    while (!ahead_->done()) {
        // The clock is read after the slice, so even a zero budget makes progress.
        ahead_->advance(kStepsPerLook);
        if (std::chrono::steady_clock::now() >= until) break;
    }
}

bool SceneLibrary::prepared(int buildIndex) const {
    return ahead_ && ahead_->plan().buildIndex() == buildIndex && ahead_->done();
}

}  // namespace holdout
