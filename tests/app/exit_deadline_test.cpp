// The deadline that ends the program should Qt's teardown hang: a process
// whose teardown never finishes ends with the program's status, and one that
// finishes in time is left to end on its own.
#include "app/exit_deadline.h"

#include <QTest>

#include <chrono>
#include <csignal>
#include <optional>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;
using tovracalc::ExitDeadline;

namespace {

// Runs body in a child process that then ends with 0, and gives how the child
// ended: its exit status, or minus the signal that ended it. Nothing when it
// could not start or was still running after 5 s (it is then killed).
std::optional<int> howAChildEnds(void (*body)())
{
    const pid_t child = fork();
    if (child < 0) {
        return std::nullopt;
    }
    if (child == 0) {
        body();
        _exit(0);
    }
    const auto giveUp = std::chrono::steady_clock::now() + 5s;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > giveUp) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(10ms);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

} // namespace

class ExitDeadlineTest : public QObject
{
    Q_OBJECT

private slots:
    void endsAHungTeardownWithTheProgramsStatus();
    void leavesATeardownThatFinishesInTime();
};

void ExitDeadlineTest::endsAHungTeardownWithTheProgramsStatus()
{
    const auto hungTeardown = [] {
        ExitDeadline deadline;
        deadline.start(7, 100ms);
        std::this_thread::sleep_for(1h);
    };
    QCOMPARE(howAChildEnds(hungTeardown), std::optional<int>(7));
}

void ExitDeadlineTest::leavesATeardownThatFinishesInTime()
{
    const auto quickTeardown = [] {
        ExitDeadline deadline;
        deadline.start(7, 10s);
    };
    QCOMPARE(howAChildEnds(quickTeardown), std::optional<int>(0));
}

QTEST_APPLESS_MAIN(ExitDeadlineTest)
#include "exit_deadline_test.moc"
