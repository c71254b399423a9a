#pragma once
// The save as `play` (and the page, which runs `play`) opens it: a save that cannot be read, or a
// folder or device where the save should be, is moved out of the way, to "<name>.bad" ("<name>.bad2",
// ... when an older one is there), so that nothing the player had is lost and a new game starts in
// its place.
//
//   std::string notice, error;
//   if (!setAsideIfUnreadable(save, &notice, &error)) { say error; exit 2; }
//   // notice: what to show on screen ("...; kept as save.json.bad, a new game starts"), or empty

#include <filesystem>
#include <string>

namespace holdout {

// Makes the save's folder, then checks that the save can be read. A save that cannot is moved aside
// and `notice` says so. Returns false, with `error` set (one or two lines to say as they are), when
// the save must be left as it is.
bool setAsideIfUnreadable(const std::filesystem::path& save, std::string* notice, std::string* error);

// The same for the settings file: one that cannot be read is moved aside to "<name>.bad" and the
// defaults are used. Returns false, with `error` set, when it must be left as it is.
bool setAsideSettingsIfUnreadable(const std::filesystem::path& settings, std::string* notice,
                                  std::string* error);

}  // namespace holdout
