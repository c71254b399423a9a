#pragma once
// Plays its clip each time a button is pressed (a click, heard as is).

#include "engine/audio/SoundEmitter.h"
#include "engine/ui/Button.h"

namespace holdout {

class SoundOnButton : public SoundEmitter {
    HOLDOUT_COMPONENT(SoundOnButton)
public:
    SoundOnButton() { positional = false; }

    Button* button = nullptr;  // required

    void listen() override;

private:
    int heardPresses_ = -1;
};

}  // namespace holdout
