// What the program says when it cannot open a display: one line and status
// 1, instead of Qt's abort with its advice to reinstall the program.
#pragma once

#include <QtGlobal>

namespace tovracalc {

// For as long as it lives, the messages of Qt's platform plugins are held
// back. Should Qt give up for want of a display meanwhile, the program prints
// "tovracalc: cannot open a display: REASON", REASON being the plugin's first
// complaint, and ends with status 1. Made just before the application object
// and ended once that stands; end() passes the held-back messages on.
class DisplayFailureReport
{
public:
    DisplayFailureReport();
    ~DisplayFailureReport();

    DisplayFailureReport(const DisplayFailureReport &) = delete;
    DisplayFailureReport &operator=(const DisplayFailureReport &) = delete;

    void end();

private:
    QtMessageHandler m_previous;
    bool m_ended = false;
};

} // namespace tovracalc
