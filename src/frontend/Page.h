#pragma once
// What the game and the browser page tell each other outside the frames: the cap on device pixels
// the page draws the canvas at, the safe-area insets the page measures, and the vibration switch.
// On the desktop they are kept and read the same way; nothing there calls a page.

#include "engine/scene/Runtime.h"

namespace holdout::frontend {

// The most device pixels per CSS pixel the page draws the canvas at: a phone's fill rate does not
// keep up with every pixel of a ratio-3 screen. Never below 2 (text stays crisp); 2 until set.
float pixelRatioCap();
void setPixelRatioCap(float cap);

// Short pulses when the player is hit and when a wave begins, where the device has them; on until set.
bool vibrationOn();
void setVibrationOn(bool on);
// Asks the device for a pulse of `ms` milliseconds when vibration is on: the browser's
// navigator.vibrate, where it exists; nothing on the desktop.
void vibrate(int ms);

// The page's safe-area insets in canvas pixels (the notch, the rounded corners, the home bar), as the
// page last measured them; zero on the desktop.
ScreenInsets pageInsets();

}  // namespace holdout::frontend
