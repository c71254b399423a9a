// The page's entry point: the game as `holdout play` runs it, with the save in the browser's storage
// and the content in the page's data (pre.js sets both up before this runs).
#include "app/Play.h"

int main() { return holdout::runPlay(holdout::PlayOptions{}); }
