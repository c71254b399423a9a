/*
 * Records how a scene was made as a flat list of steps, and replays that list into a new scene.
 * The recording methods append to steps_ in call order, naming objects and components by running
 * number; SceneBuild::advance() runs the steps in the same order, so each number finds the same
 * thing again. When the steps are done it validates every component, and take() hands over the
 * scene. Stamps and lookups kept beside the steps let current() tell whether the files would still
 * give this plan.
 */
#include "engine/content/ScenePlan.h"

#include <sys/stat.h>

#include "engine/content/NavSceneGeometry.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Validate.h"

namespace holdout {

namespace fs = std::filesystem;

// With a content folder C and a scene S/a.json, "p.json" gives C/p.json if that exists, else
// S/p.json if that exists, else C/p.json again, so a path found nowhere still has a definite name.
// With no content folder the path is only normalised. A file-system error counts as not found,
// since the error_code form of exists() does not throw.
fs::path contentPath(const fs::path& contentDir, const fs::path& sceneFile, std::string_view relative) {
    fs::path rel(relative);
    if (rel.is_absolute()) return rel.lexically_normal();
    fs::path inContent = (contentDir / rel).lexically_normal();
    std::error_code ec;
    if (contentDir.empty() || fs::exists(inContent, ec)) return inContent;
    fs::path beside = (sceneFile.parent_path() / rel).lexically_normal();
    return fs::exists(beside, ec) ? beside : inContent;
}

// ---- ScenePlan

ScenePlan::ScenePlan(const Runtime& runtime, int buildIndex, fs::path file, fs::path contentDir)
    : runtime_(&runtime),
      buildIndex_(buildIndex),
      file_(std::move(file)),
      contentDir_(std::move(contentDir)) {}

// A file that cannot be stat'ed keeps `present` false and zeros, so two stamps of a missing file
// are equal and its appearance makes them differ.
ScenePlan::Stamp ScenePlan::Stamp::of(fs::path file) {
    Stamp s{std::move(file)};
    struct stat st;
    if (::stat(s.file.c_str(), &st) != 0) return s;
    s.present = true;
    s.size = static_cast<uint64_t>(st.st_size);
    s.node = static_cast<uint64_t>(st.st_ino);
    // Widened to 64 bits before multiplying: 2 s and 5 ns become 2000000005.
    s.time = static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    return s;
}

// The runtime is compared by address, as the steps point at its component types. The first
// difference ends the check.
bool ScenePlan::current(const Runtime& runtime) const {
    if (&runtime != runtime_) return false;
    for (const Stamp& s : files_)
        if (!(Stamp::of(s.file) == s)) return false;
    // An unchanged file is not enough: a new file may now come first for the same relative path,
    // so each kept lookup is made again.
    for (const auto& [relative, found] : lookups_)
        if (contentPath(contentDir_, file_, relative) != found) return false;
    return true;
}

// stamped_ is shared with checkedFile(), so a file met by both is stamped once, as it was at the
// first meeting.
void ScenePlan::readFile(const fs::path& file) {
    if (stamped_.insert(file.string()).second) files_.push_back(Stamp::of(file));
}

void ScenePlan::lookedUp(std::string_view relative, const fs::path& found) {
    for (const auto& l : lookups_)
        if (l.first == relative) return;
    // A path found in the content folder is found there while that file is there, which its stamp
    // checks; one found beside the scene, or not at all, could be found elsewhere once files come.
    // (An absolute path, and any path when there is no content folder, is taken as it is.)
    if (found != (contentDir_ / relative).lexically_normal())
        lookups_.emplace_back(std::string(relative), found);
}

// Components often share a file; only the first check of it adds a stamp and a lookup.
void ScenePlan::checkedFile(std::string_view relative, const fs::path& found) {
    if (!stamped_.insert(found.string()).second) return;
    files_.push_back(Stamp::of(found));
    lookedUp(relative, found);
}

// Objects are numbered from 0 in the order of these calls, which must match their order in
// Scene::objects(). A first object with parent -1 is a root; a second with parent 0 is its child.
void ScenePlan::object(const std::string& name, int32_t parent) {
    steps_.push_back({Kind::Object, objects_++, parent, -1, nullptr, nullptr, name});
}
void ScenePlan::tag(int32_t object, const std::string& tag) {
    steps_.push_back({Kind::Tag, object, 0, -1, nullptr, nullptr, tag});
}
void ScenePlan::active(int32_t object, bool on) {
    steps_.push_back({Kind::Active, object, 0, -1, nullptr, nullptr, on});
}
void ScenePlan::position(int32_t object, Vec3 p) {
    steps_.push_back({Kind::Position, object, 0, -1, nullptr, nullptr, p});
}
void ScenePlan::rotation(int32_t object, Quat q) {
    steps_.push_back({Kind::Rotation, object, 0, -1, nullptr, nullptr, q});
}
void ScenePlan::scale(int32_t object, Vec3 s) {
    steps_.push_back({Kind::Scale, object, 0, -1, nullptr, nullptr, s});
}
void ScenePlan::name(int32_t object, const std::string& name) {
    steps_.push_back({Kind::Name, object, 0, -1, nullptr, nullptr, name});
}
// Components have a numbering of their own, across all objects. The type is kept by pointer and
// must outlive the plan; the `false` only fills the unused value.
void ScenePlan::component(int32_t object, const ComponentType& type) {
    ++components_;
    steps_.push_back({Kind::Component, object, 0, -1, &type, nullptr, false});
}
void ScenePlan::enabled(int32_t component, bool on) {
    steps_.push_back({Kind::Enabled, component, 0, -1, nullptr, nullptr, on});
}
// The field is kept by pointer too, here and in set() and reference(), so it must outlive the
// plan.
void ScenePlan::resize(int32_t component, const Field& f, size_t n) {
    steps_.push_back({Kind::Resize, component, static_cast<int32_t>(n), -1, nullptr, &f, false});
}
void ScenePlan::set(int32_t component, const Field& f, size_t i, FieldValue v) {
    steps_.push_back({Kind::Set, component, static_cast<int32_t>(i), -1, nullptr, &f, std::move(v)});
}
// The referenced object is kept as a number, not a pointer, because each build makes its own
// objects.
void ScenePlan::reference(int32_t component, const Field& f, size_t i, int32_t object) {
    steps_.push_back({Kind::Reference, component, static_cast<int32_t>(i), object, nullptr, &f, false});
}

// ---- SceneBuild

namespace {

// Any fault refuses the build; where it lies is for the load from the files to say.
class Refusals final : public ValidationReport {
public:
    explicit Refusals(const ScenePlan& plan) : plan_(plan) {}
    // Only the fact of a fault is kept; SceneLibrary::build() then loads the file, which words the
    // message.
    void fail(const Component&, std::string_view, const std::string&) override { failed = true; }
    std::string resolvePath(std::string_view relative) const override {
        return contentPath(plan_.contentDir(), plan_.file(), relative).string();
    }
    bool failed = false;

private:
    const ScenePlan& plan_;
};

}  // namespace

// scene_ reads the build index through plan_, so plan_ must stay declared before it.
SceneBuild::SceneBuild(Runtime& runtime, std::shared_ptr<const ScenePlan> plan)
    : plan_(std::move(plan)), scene_(std::make_unique<Scene>(runtime, plan_->buildIndex())) {
    components_.reserve(static_cast<size_t>(plan_->components_));
    provideNavGeometry(*scene_);
}

SceneBuild::~SceneBuild() = default;

// Steps and component checks draw on the same `units`, and step_, checkObject_ and checkComponent_
// hold the place between calls. With 3 steps and 1 component, advance(3) runs the steps and a
// further advance(1) makes the check.
void SceneBuild::advance(size_t units) {
    using Kind = ScenePlan::Kind;
    const auto& steps = plan_->steps_;
    const auto& objects = scene_->objects();
    for (; units > 0 && step_ < steps.size(); --units, ++step_) {
        const ScenePlan::Step& s = steps[step_];
        switch (s.kind) {
            // The parent is looked up by number, so its own step must come earlier in the plan.
            case Kind::Object:
                scene_->createObject(std::get<std::string>(s.value),
                                     s.arg < 0 ? nullptr : objects[static_cast<size_t>(s.arg)].get());
                break;
            case Kind::Tag:
                objects[static_cast<size_t>(s.target)]->setTag(std::get<std::string>(s.value));
                break;
            case Kind::Active:
                objects[static_cast<size_t>(s.target)]->setActive(std::get<bool>(s.value));
                break;
            case Kind::Position:
                objects[static_cast<size_t>(s.target)]->setLocalPosition(std::get<Vec3>(s.value));
                break;
            case Kind::Rotation:
                objects[static_cast<size_t>(s.target)]->setLocalRotation(std::get<Quat>(s.value));
                break;
            case Kind::Scale:
                objects[static_cast<size_t>(s.target)]->setLocalScale(std::get<Vec3>(s.value));
                break;
            case Kind::Name:
                objects[static_cast<size_t>(s.target)]->setName(std::get<std::string>(s.value));
                break;
            // The nth Component step fills components_[n], the slot that later steps name as their
            // target.
            case Kind::Component:
                components_.push_back(
                    &objects[static_cast<size_t>(s.target)]->addComponent(s.type->create()));
                break;
            case Kind::Enabled:
                components_[static_cast<size_t>(s.target)]->setEnabled(std::get<bool>(s.value));
                break;
            case Kind::Resize:
                s.field->access->resize(*components_[static_cast<size_t>(s.target)],
                                        static_cast<size_t>(s.arg));
                break;
            case Kind::Set:
                s.field->set(*components_[static_cast<size_t>(s.target)], s.value,
                             static_cast<size_t>(s.arg));
                break;
            // Turns the number into this build's own object; -1 sets a null reference.
            case Kind::Reference:
                s.field->set(*components_[static_cast<size_t>(s.target)],
                             s.object < 0 ? nullptr : objects[static_cast<size_t>(s.object)].get(),
                             static_cast<size_t>(s.arg));
                break;
        }
    }
    // The checks, in the order a load runs them: every component of every object, in creation order.
    if (step_ < steps.size() || checked_ || failed_) return;
    Refusals report(*plan_);
    for (; units > 0 && checkObject_ < objects.size(); ++checkObject_, checkComponent_ = 0) {
        const auto& list = objects[checkObject_]->components();
        for (; units > 0 && checkComponent_ < list.size(); --units, ++checkComponent_)
            validate(*list[checkComponent_], report);
        // Units ran out within this object. Leaving here keeps the loop's increment from skipping
        // its remaining checks.
        if (checkComponent_ < list.size()) break;
    }
    // A fault does not cut the slice short, but from here on done() is true and no more checks
    // run.
    failed_ = report.failed;
    checked_ = checkObject_ == objects.size();
}

// Usable once: it moves scene_ out, and advance() needs scene_.
std::unique_ptr<Scene> SceneBuild::take() {
    while (!done()) advance(static_cast<size_t>(-1));
    if (failed_) return nullptr;
    return std::move(scene_);
}

}  // namespace holdout
