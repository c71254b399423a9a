#include "app/Play.h"

#include <iostream>

namespace holdout {

// Replaced by the window front end.
int runPlay(const PlayOptions&) {
    std::cerr << "holdout play: the window is not built yet; use `holdout sim` to run the game headless\n";
    return 2;
}

}  // namespace holdout
