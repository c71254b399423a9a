#pragma once
// The player's settings: the volume of the sound effects and of the music, the frame-time readout,
// vibration, and (in a browser) the cap on the device pixel ratio the canvas is drawn at. They are
// kept apart from the progress store, in a small JSON object file beside the save:
//
//   {"soundVolume": 0.8, "musicVolume": 0.5, "showFrameTime": false, "vibration": true,
//    "pixelRatioCap": 2}
//
// A key left out keeps its default. The file is written as the store writes its own (atomically), at
// the end of a frame in which a setting changed; without a file the settings live in memory only.

#include <filesystem>
#include <string>
#include <string_view>

namespace holdout {

class Settings {
public:
    static constexpr float kMinPixelRatioCap = 2;  // below a ratio of 2 a phone's text goes soft
    static constexpr float kMaxPixelRatioCap = 4;

    struct Values {
        float soundVolume = 1;  // 0..1
        float musicVolume = 1;  // 0..1
        bool showFrameTime = false;
        bool vibration = true;
        float pixelRatioCap = 2;  // kMinPixelRatioCap..kMaxPixelRatioCap
        bool operator==(const Values&) const = default;
    };

    float soundVolume() const { return v_.soundVolume; }
    float musicVolume() const { return v_.musicVolume; }
    bool showFrameTime() const { return v_.showFrameTime; }
    bool vibration() const { return v_.vibration; }
    float pixelRatioCap() const { return v_.pixelRatioCap; }
    const Values& values() const { return v_; }

    // Each setter keeps the value in its range.
    void setSoundVolume(float v);
    void setMusicVolume(float v);
    void setShowFrameTime(bool on);
    void setVibration(bool on);
    void setPixelRatioCap(float cap);
    // Whether this build shows and honours the pixel-ratio cap (a browser build only).
    static bool hasPixelRatioCap();

    // Reads `file` and writes changes to it from now on. A missing file leaves the defaults (it is
    // made at the first change). A file that is not a JSON object of the keys above, each of its type
    // and within its range, is refused: false with "FILE: ..." naming the key; nothing is changed and
    // the file is not written to.
    bool open(const std::filesystem::path& file, std::string* error);
    static bool parse(std::string_view text, const std::string& name, Values& out, std::string* error);
    static std::string text(const Values& v);

    // Called by the frame loop at the end of every frame: writes the file when a setting changed.
    void endFrame();
    const std::filesystem::path& file() const { return file_; }
    // The last write error, empty when the last write succeeded.
    const std::string& writeError() const { return writeError_; }
    // How many times the file was written (the page copies it into the browser's storage after each).
    int writes() const { return writes_; }

private:
    void changed(const Values& before);

    Values v_;
    std::filesystem::path file_;
    bool dirty_ = false;
    std::string writeError_;
    int writes_ = 0;
};

}  // namespace holdout
