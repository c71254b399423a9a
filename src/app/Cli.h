#pragma once

namespace holdout {

// The command line: `holdout [play|sim] ...`. Returns the process exit code.
int runCli(int argc, char** argv);

}  // namespace holdout
