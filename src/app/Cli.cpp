#include "app/Cli.h"

#include <CLI/CLI.hpp>
#include <iostream>

namespace holdout {

int runCli(int argc, char** argv) {
    CLI::App app{"holdout: a top-down survival game. Loot by day, hold out by night."};
    app.require_subcommand(0, 1);
    auto* play = app.add_subcommand("play", "play the built-in city in a window (the default)");
    auto* sim = app.add_subcommand("sim", "run a scene headless with scripted input and dump its state");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : 2;
    }
    (void)sim;
    (void)play;
    std::cerr << "holdout: this command is not built yet\n";
    return 2;
}

}  // namespace holdout
