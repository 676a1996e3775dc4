#pragma once

namespace corvetta {

// Runs the program: a verb on the command line (check, render, website, ...) runs
// without a window; otherwise the main window opens.
int runProgram(int argc, char *argv[]);

} // namespace corvetta
