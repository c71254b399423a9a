#include "app/SaveAside.h"

#include <system_error>

#include "app/Game.h"
#include "engine/prefs/Settings.h"
#include "engine/prefs/Store.h"

namespace holdout {

namespace {

namespace fs = std::filesystem;

// Returns where the save went, or empty with `why`.
fs::path moveAside(const fs::path& save, std::string* why) {
    for (int n = 1; n < 1000; ++n) {
        fs::path target = save;
        target += n == 1 ? ".bad" : ".bad" + std::to_string(n);
        std::error_code ec;
        if (fs::exists(target, ec)) continue;
        fs::rename(save, target, ec);
        if (ec) {
            *why = ec.message();
            return {};
        }
        return target;
    }
    *why = "too many old .bad files beside it";
    return {};
}

}  // namespace

bool setAsideIfUnreadable(const fs::path& save, std::string* notice, std::string* error) {
    std::error_code ec;
    if (save.has_parent_path()) fs::create_directories(save.parent_path(), ec);
    std::string why;
    // A folder or a device in the save's place is never opened (a pipe would block the start); it is
    // set aside as an unreadable save is, and the rename keeps all that is in a folder.
    if (saveCanBeAFile(save, &why) && FileStore::open(save, &why)) return true;
    std::string moveError;
    const fs::path moved = moveAside(save, &moveError);
    if (moved.empty()) {
        *error = why + "\nholdout play: " + save.string() + " cannot be moved aside (" + moveError +
                 "); leaving it as it is.";
        return false;
    }
    *notice = badSaveNotice(why, moved);
    return true;
}

bool setAsideSettingsIfUnreadable(const fs::path& settings, std::string* notice, std::string* error) {
    std::error_code ec;
    if (settings.has_parent_path()) fs::create_directories(settings.parent_path(), ec);
    std::string why;
    if (Settings().open(settings, &why)) return true;
    std::string moveError;
    const fs::path moved = moveAside(settings, &moveError);
    if (moved.empty()) {
        *error = why + "\nholdout play: " + settings.string() + " cannot be moved aside (" + moveError +
                 "); leaving it as it is.";
        return false;
    }
    *notice = badSettingsNotice(why, moved);
    return true;
}

}  // namespace holdout
