#include "app/Game.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "engine/audio/SoundService.h"
#include "engine/content/EngineTypes.h"
#include "engine/content/Loader.h"
#include "engine/content/SceneLibrary.h"
#include "engine/json/JsonFile.h"
#include "game/GameTypes.h"
#include "game/player/Player.h"
#include "game/progress/LevelLoader.h"
#include "game/weapons/GunHold.h"

namespace holdout {

namespace fs = std::filesystem;

fs::path defaultContentDir() {
    if (const char* dir = std::getenv("HOLDOUT_CONTENT_DIR"); dir && *dir) return dir;
    return HOLDOUT_CONTENT_DIR;
}

fs::path defaultSavePath() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return fs::path(data) / "holdout" / "save.json";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : ".") / ".local" / "share" / "holdout" / "save.json";
}

fs::path settingsPathBeside(const fs::path& save) { return save.parent_path() / "settings.json"; }

bool saveCanBeAFile(const fs::path& save, std::string* error) {
    std::error_code ec;
    if (!fs::exists(save, ec) || fs::is_regular_file(save, ec)) return true;
    if (error) *error = save.string() + ": not a save file (it is a folder or device)";
    return false;
}

namespace {
// A notice is drawn on one line across the screen; longer text shrinks past reading.
constexpr size_t kNoticeLength = 150;
}  // namespace

std::string badSaveNotice(const std::string& error, const fs::path& movedTo) {
    return shortened(error, kNoticeLength) + "; kept as " + movedTo.filename().string() +
           ", a new game starts";
}

std::string badSettingsNotice(const std::string& error, const fs::path& movedTo) {
    return shortened(error, kNoticeLength) + "; kept as " + movedTo.filename().string() +
           ", the default settings are used";
}

std::string correctedSaveNotice(const std::string& corrections) {
    return shortened(corrections, kNoticeLength);
}

std::string saveWriteNotice(const std::string& writeError) {
    return "The progress is not saved: " + shortened(writeError, kNoticeLength) + "; trying again";
}

Session::~Session() {
    // A session refused at opening writes nothing; the scene goes before the store it may hold.
    bool ran = runtime_ && runtime_->scene();
    library_.reset();  // its scene built ahead belongs to the runtime
    runtime_.reset();
    if (ran) store_->flush();
}

void Session::setAudioOutput(std::unique_ptr<AudioOutput> output) {
    output_ = std::move(output);
    sound_->mixer().setOutput(output_.get());
}

std::string Session::saveError() const {
    auto* file = dynamic_cast<const FileStore*>(store_.get());
    return file ? file->writeError() : std::string();
}

namespace {

// The lists of the loaded content that some keys index: the player's start points (one per city) and
// the gun holder's guns, of the first of each in scene order.
LevelLoader::ContentLimits contentLimits(const Scene& scene) {
    LevelLoader::ContentLimits limits;
    for (const Component* c : scene.components()) {
        if (const auto* p = dynamic_cast<const Player*>(c); p && limits.cities == 0)
            limits.cities = static_cast<int32_t>(p->startingPoints.size());
        if (const auto* g = dynamic_cast<const GunHold*>(c); g && limits.guns == 0)
            limits.guns = static_cast<int32_t>(g->guns.size());
    }
    return limits;
}

std::string correctionMessage(const std::string& save,
                              const std::vector<LevelLoader::Correction>& corrected) {
    if (corrected.empty()) return {};
    std::string said = save + ": values out of range, corrected:";
    for (size_t i = 0; i < corrected.size(); ++i) {
        const LevelLoader::Correction& c = corrected[i];
        said += std::string(i ? ", " : " ") + LevelLoader::name(c.key) + " " + std::to_string(c.was) +
                " to " + std::to_string(c.now);
    }
    return said;
}

}  // namespace

std::unique_ptr<Session> openSession(const SessionOptions& options, std::string* error) {
    std::unique_ptr<Session> s(new Session());
    s->contentDir_ = options.contentDir.empty() ? defaultContentDir() : fs::path(options.contentDir);

    if (options.save.empty()) {
        s->store_ = std::make_unique<MemoryStore>();
    } else {
        std::error_code ec;
        fs::path parent = fs::path(options.save).parent_path();
        if (!parent.empty()) fs::create_directories(parent, ec);
        if (!saveCanBeAFile(options.save, error)) return nullptr;
        auto file = FileStore::open(options.save, error);
        if (!file) return nullptr;
        s->store_ = std::move(file);
    }

    // The scene list is needed for loads by build index; a scene given by file stands in for index 0.
    fs::path list = s->contentDir_ / "scenes.json";
    if (options.scene.empty() || fs::exists(list)) {
        if (!SceneList::load(list, s->scenes_, error)) return nullptr;
    }
    if (!options.scene.empty()) {
        if (s->scenes_.files.empty())
            s->scenes_.files.push_back(options.scene);
        else
            s->scenes_.files[0] = options.scene;
    }

    s->sound_ = std::make_unique<Sound>();
    if (!s->sound_->loadClips(s->contentDir_ / "sounds", error) ||
        !s->sound_->loadMusic(s->contentDir_ / "music", error))
        return nullptr;

    s->runtime_ = std::make_unique<Runtime>(*s->store_, options.seed);
    if (!options.settings.empty() && !s->runtime_->settings().open(options.settings, error)) return nullptr;
    s->sound_->mixer().setBusVolume(Bus::Effects, s->runtime_->settings().soundVolume());
    s->sound_->mixer().setBusVolume(Bus::Music, s->runtime_->settings().musicVolume());
    s->runtime_->setScreenSize(options.screen);
    addEngineTypes(s->runtime_->types());
    addGameTypes(s->runtime_->types());
    for (const ComponentType* t : options.extraTypes) s->runtime_->types().add(*t);
    s->library_ = std::make_unique<SceneLibrary>(s->scenes_.files, LoadOptions{s->contentDir_});
    Session* self = s.get();
    s->runtime_->setSceneFactory([self](Runtime& rt, int index) {
        std::string loadError;
        std::unique_ptr<Scene> scene = self->library_->build(rt, index, &loadError);
        self->loadError_ = loadError;
        // A refused reload leaves an empty scene rather than a half-built one.
        if (!scene) scene = std::make_unique<Scene>(rt, index);
        scene->provideService<SoundService>(std::make_unique<SoundService>(*scene, *self->sound_));
        return scene;
    });
    // The next load of the playing scene, built ahead in what the frame leaves of 1.5 ms, a quarter
    // to a whole millisecond a frame: some ten frames for the city, once after each load.
    s->runtime_->setScenePreparer([self](Runtime& rt, int index) {
        using std::chrono::microseconds;
        const auto spent =
            std::chrono::duration_cast<microseconds>(std::chrono::steady_clock::now() - rt.frameBegan());
        self->library_->prepare(
            rt, index, std::clamp(microseconds(1500) - spent, microseconds(250), microseconds(1000)));
    });

    // The first load is checked before anything of it runs.
    std::string loadError;
    auto first = s->library_->build(*s->runtime_, 0, &loadError);
    if (!first) {
        if (error) *error = loadError;
        return nullptr;
    }
    // Before anything of the scene reads a key, and once the content that ends some ranges is there.
    // A key set on the command line is written as it is given.
    first->provideService<SoundService>(std::make_unique<SoundService>(*first, *s->sound_));
    s->saveCorrections_ =
        correctionMessage(options.save, LevelLoader::correct(*s->store_, contentLimits(*first)));
    for (const auto& [key, value] : options.sets) s->store_->set(key, value);
    s->startValues_ = s->store_->values();
    s->runtime_->setScene(std::move(first)).begin();
    return s;
}

}  // namespace holdout
