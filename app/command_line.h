// The program's command line: --help, --version and --dbus-activated, and
// the options Qt itself reads (-platform, -display and the like), which are
// left for the application object.
#pragma once

namespace tovracalc {

struct CommandLine
{
    // The session bus started this process to deliver a request, as the
    // service file asks: then that request opens the first window.
    bool dbusActivated = false;
};

// Reads the command line. --help and --version are answered on standard
// output and end the program with 0, needing no display; an option it does
// not know, or any other argument, ends it with 2 and one line on standard
// error.
CommandLine readCommandLine(int argc, char **argv);

} // namespace tovracalc
