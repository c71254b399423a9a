#pragma once
// The readers of everything a person or a program may hand the game, each as one call on raw bytes:
// the fuzz harnesses (fuzz/fuzz_reader.cpp) call them with libFuzzer's inputs, and the test suite
// replays every input kept in fuzz/regressions/ through them. Each refuses what it must with a
// message; anything else (a crash, a sanitizer report, a hang, a world that is not finite) is a find.

#include <string_view>

namespace holdout::fuzz {

// A save file's text, as `sim --save` and `play` read it.
void readSave(std::string_view bytes);
// A scene file: loaded against the built-in content folder and, when it loads, run for a few frames.
void readScene(std::string_view bytes);
// An animation controller file.
void readController(std::string_view bytes);
// An input script, as `sim --input` reads it.
void readInputScript(std::string_view bytes);

}  // namespace holdout::fuzz
