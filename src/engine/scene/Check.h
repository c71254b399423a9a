#pragma once
// Misuse by code, as opposed to faulty content (which the loader refuses with its file and place):
// a delayed call or routine that names nothing, a second component type of one name, an object made
// its own ancestor. HOLDOUT_CHECK(condition, message) is true when the condition holds. When it does
// not, builds with assertions (Debug, and so the sanitizer build of `./dev test`) print the message
// with the source place and abort, so that a test meets the fault where it happens; Release builds
// (NDEBUG) print the message to stderr and go on, and the caller skips what it was asked to do.
//
//   if (!HOLDOUT_CHECK(op, type().name + " has no operation \"" + name + "\"")) return;
//
// The message is built only when the check fails.

#include <string>

namespace holdout {

[[gnu::cold]] void checkFailed(const char* file, int line, const std::string& message);

}  // namespace holdout

#define HOLDOUT_CHECK(condition, message) \
    (static_cast<bool>(condition) ? true : (::holdout::checkFailed(__FILE__, __LINE__, (message)), false))
