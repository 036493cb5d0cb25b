#pragma once

namespace cli {

struct Command;

// The ways the program runs besides its main window, each with the application object it
// needs and no more. Each returns the process's exit status.

// --help, --version, --contrast and a usage error: a QCoreApplication only, no display,
// no window system, no settings file.
int runWithoutDisplay(int &argc, char **argv);

} // namespace cli
