#pragma once
// The wiring that `sim` and `play` share: the save, the runtime with the engine's and the game's
// component types, the content's scene list and the factory that builds a scene by build index
// through the content loader.
//
//   SessionOptions o;
//   o.save = "save.json";
//   std::string error;
//   auto session = openSession(o, &error);   // null, with `error` set, on a bad save or bad content
//   while (...) session->runtime().frame(dt);
//   // the destructor writes out the store
//
// The first scene (build index 0, or `scene` in its place) is loaded and begun before openSession
// returns; nothing of it runs when its content is refused.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/Sound.h"
#include "engine/content/SceneLibrary.h"
#include "engine/content/SceneList.h"
#include "engine/math/Vec3.h"
#include "engine/prefs/Store.h"
#include "engine/scene/Runtime.h"

namespace holdout {

struct SessionOptions {
    std::string scene;  // scene file to run as build index 0; empty: the content's scene list
    std::string save;   // save file; empty: a fresh in-memory store
    // Settings file (read before the scene starts, written when a setting changes); empty: the
    // defaults, in memory.
    std::string settings;
    uint64_t seed = 1;
    std::vector<std::pair<std::string, int32_t>> sets;  // written into the store before the scene starts
    std::string contentDir;                             // empty: defaultContentDir()
    Vec2 screen{1280, 720};
    // Component types the content may name beside the engine's and the game's (a test's own).
    std::vector<const ComponentType*> extraTypes;
};

class Session {
public:
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session();  // flushes the store

    Store& store() { return *store_; }
    Runtime& runtime() { return *runtime_; }
    // The clips of content/sounds/ and the voices of every scene the session runs.
    Sound& sound() { return *sound_; }
    // The device the voices play on, kept as long as the session (none: headless).
    void setAudioOutput(std::unique_ptr<AudioOutput> output);
    Scene& scene() { return *runtime_->scene(); }
    const SceneList& scenes() const { return scenes_; }
    SceneLibrary& library() { return *library_; }
    const std::filesystem::path& contentDir() const { return contentDir_; }
    // The message of the last scene load by build index that failed (that load leaves an empty scene).
    const std::string& loadError() const { return loadError_; }
    // Why the save file could not be written the last time it was (empty when it was, or when there is
    // no save file).
    std::string saveError() const;
    // The keys of the save that held values out of their ranges and were put into them as it was read
    // ("FILE: values out of range, corrected: wood -100 to 0, city 5 to 1"); empty when none were.
    const std::string& saveCorrections() const { return saveCorrections_; }
    // The store's values as the first scene began (the save with the --set keys): what a replay starts
    // from.
    const std::map<std::string, int32_t, std::less<>>& startValues() const { return startValues_; }

private:
    friend std::unique_ptr<Session> openSession(const SessionOptions&, std::string*);
    Session() = default;

    std::unique_ptr<Store> store_;
    std::unique_ptr<Sound> sound_;  // outlives the scenes that play through it
    std::unique_ptr<AudioOutput> output_;
    std::unique_ptr<Runtime> runtime_;
    SceneList scenes_;
    // The scenes by build index, their plans and the scene built ahead (freed before the runtime).
    std::unique_ptr<SceneLibrary> library_;
    std::filesystem::path contentDir_;
    std::string loadError_;
    std::string saveCorrections_;
    std::map<std::string, int32_t, std::less<>> startValues_;
};

// Opens the save and the settings, makes the runtime with its types (the sound's buses at the
// settings' volumes), loads the first scene, puts the save's values into
// their ranges (some of which the scene sets) and applies the --set keys as given. Returns null with
// `error` set (one message naming the file and the place) when the save or the content is bad.
std::unique_ptr<Session> openSession(const SessionOptions& options, std::string* error);

// False, with "FILE: not a save file ...", when `save` exists but is a folder or a device: such a
// thing is never read as a save (`sim` refuses it; `play` moves it aside as an unreadable save).
bool saveCanBeAFile(const std::filesystem::path& save, std::string* error);

// What `play` shows on screen, in plain words and cut to one readable line: for a save that could not
// be read and was moved to `movedTo`, for a save whose values were put into range (`corrections` as
// Session::saveCorrections says them), and for a save that cannot be written (the game keeps trying).
std::string badSaveNotice(const std::string& error, const std::filesystem::path& movedTo);
std::string correctedSaveNotice(const std::string& corrections);
std::string saveWriteNotice(const std::string& writeError);

// The built-in content folder: $HOLDOUT_CONTENT_DIR when set, else the source tree's content/.
std::filesystem::path defaultContentDir();

// The player's save for `play`: $XDG_DATA_HOME/holdout/save.json (or ~/.local/share/holdout/save.json).
std::filesystem::path defaultSavePath();
// The settings beside a save: settings.json in the save's folder.
std::filesystem::path settingsPathBeside(const std::filesystem::path& save);

// What `play` shows on screen for a settings file that could not be read and was moved to `movedTo`.
std::string badSettingsNotice(const std::string& error, const std::filesystem::path& movedTo);

}  // namespace holdout
