// The application: starts Qt, shows one calculator window and runs until it closes.
#pragma once

namespace tovracalc {

class TovraCalcApp
{
public:
    // Runs the event loop; gives 0 once it has ended.
    int run(int argc, char **argv);
};

} // namespace tovracalc
