// The application: starts Qt, opens the first calculator window and runs
// until the last window has closed.
#pragma once

namespace tovracalc {

class TovraCalcApp
{
public:
    // Runs the event loop; gives its exit status, 0 once the last window has closed.
    int run(int argc, char **argv);
};

} // namespace tovracalc
