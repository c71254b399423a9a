#pragma once
// A scene's plan: the steps the content loader took to build a scene from its files (each object
// made, each pose, component and field value set, each reference resolved), kept so that the same
// scene can be built again without reading, parsing or placing any JSON. A lost game and a won day
// load the playing scene again: built from its plan, ahead of time and a slice per frame
// (SceneBuild), the load is left with the old scene's teardown and the new one's begin.
//
// A plan is only ever made by a load that succeeded, so its steps need none of the loader's checks;
// the component types' own checks (engine/scene/Validate.h) run again, since some of them set up
// what they check (an animator's controller). The plan remembers the files it was made from: when one
// of them changes (or a content path would now find another file, or a file a check looked for comes
// or goes), it is stale and the scene is loaded from its files again. A change is seen by the file's
// size, node and time of change: text of the same length saved twice within the file system's tick
// (a few milliseconds) is taken as unchanged.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/scene/ComponentType.h"

namespace holdout {

class GameObject;
class Runtime;
class Scene;

// Where a content path is looked for: in the content folder, else beside the scene file; absolute
// paths as they are. The loader and a plan's build resolve paths the same way.
std::filesystem::path contentPath(const std::filesystem::path& contentDir,
                                  const std::filesystem::path& sceneFile, std::string_view relative);

class ScenePlan {
public:
    ScenePlan(const Runtime& runtime, int buildIndex, std::filesystem::path file,
              std::filesystem::path contentDir);

    int buildIndex() const { return buildIndex_; }
    const std::filesystem::path& file() const { return file_; }
    const std::filesystem::path& contentDir() const { return contentDir_; }
    size_t steps() const { return steps_.size(); }
    // Whether the plan still builds what a load of its files would: made for this runtime (whose
    // component types it names), and every file it read unchanged, every prefab path still finding
    // the same file. A few file-system queries; no file is read.
    bool current(const Runtime& runtime) const;

    // ---- recording, by the loader, in the order it acts on the scene
    // A file the scene was read from.
    void readFile(const std::filesystem::path& file);
    // A content path that named a prefab, and the file it was found as.
    void lookedUp(std::string_view relative, const std::filesystem::path& found);
    // A content path that a component's check looked at (a sound, a controller), there or not.
    void checkedFile(std::string_view relative, const std::filesystem::path& found);
    void object(const std::string& name, int32_t parent);
    void tag(int32_t object, const std::string& tag);
    void active(int32_t object, bool on);
    void position(int32_t object, Vec3 p);
    void rotation(int32_t object, Quat q);
    void scale(int32_t object, Vec3 s);
    void name(int32_t object, const std::string& name);
    void component(int32_t object, const ComponentType& type);
    void enabled(int32_t component, bool on);
    void resize(int32_t component, const Field& f, size_t n);
    void set(int32_t component, const Field& f, size_t i, FieldValue v);
    void reference(int32_t component, const Field& f, size_t i, int32_t object);

private:
    friend class SceneBuild;
    enum class Kind : uint8_t {
        Object,
        Tag,
        Active,
        Position,
        Rotation,
        Scale,
        Name,
        Component,
        Enabled,
        Resize,
        Set,
        Reference
    };
    // `target`: the object (Object .. Component) or the component (Enabled .. Reference), by the order
    // in which the plan made them. `arg`: an Object's parent (-1: a root), a list's length or entry, a
    // reference's object (-1: none). `type`/`field`: a Component's type, a Resize/Set/Reference's field.
    struct Step {
        Kind kind;
        int32_t target;
        int32_t arg = 0;
        int32_t object = -1;
        const ComponentType* type = nullptr;
        const Field* field = nullptr;
        FieldValue value;
    };
    // What a file was as the plan was made: there or not, and its size, time of change and node.
    struct Stamp {
        std::filesystem::path file;
        bool present = false;
        uint64_t size = 0, node = 0;
        int64_t time = 0;  // nanoseconds
        static Stamp of(std::filesystem::path file);
        bool operator==(const Stamp&) const = default;
    };

    const Runtime* runtime_;
    int buildIndex_;
    std::filesystem::path file_, contentDir_;
    std::vector<Step> steps_;
    std::vector<Stamp> files_;  // each file read or checked, once
    std::unordered_set<std::string> stamped_;
    std::vector<std::pair<std::string, std::filesystem::path>> lookups_;
    int32_t objects_ = 0, components_ = 0;
};

// A scene built from a plan, a slice at a time: the steps, then each component type's check. The
// scene has not begun. Nothing of it runs, reads the store or draws on the runtime's random source
// while it is built, so it may be built at any time before it is taken.
class SceneBuild {
public:
    SceneBuild(Runtime& runtime, std::shared_ptr<const ScenePlan> plan);
    ~SceneBuild();

    const ScenePlan& plan() const { return *plan_; }
    bool done() const { return failed_ || (step_ == plan_->steps_.size() && checked_); }
    // Goes on for at most `units` steps or component checks.
    void advance(size_t units);
    // Finishes the build and hands the scene over; null when a component's check refused it (the
    // files around the plan changed: a file it names went away), which a load from the files
    // reports with its place.
    std::unique_ptr<Scene> take();

private:
    std::shared_ptr<const ScenePlan> plan_;
    std::unique_ptr<Scene> scene_;
    std::vector<Component*> components_;
    size_t step_ = 0;
    size_t checkObject_ = 0, checkComponent_ = 0;
    bool checked_ = false, failed_ = false;
};

}  // namespace holdout
