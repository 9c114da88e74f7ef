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

// How a child process ended, or nothing if it was still running after 5 s
// (it is then killed).
std::optional<int> exitStatusOf(pid_t child)
{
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
    return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status))
                             : std::optional<int>(-WTERMSIG(status));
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
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ExitDeadline deadline;
        deadline.start(7, 100ms);
        std::this_thread::sleep_for(1h); // a teardown that never finishes
        _exit(99);
    }
    QCOMPARE(exitStatusOf(child), std::optional<int>(7));
}

void ExitDeadlineTest::leavesATeardownThatFinishesInTime()
{
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        {
            ExitDeadline deadline;
            deadline.start(7, 10s);
        }
        _exit(0);
    }
    QCOMPARE(exitStatusOf(child), std::optional<int>(0));
}

QTEST_APPLESS_MAIN(ExitDeadlineTest)
#include "exit_deadline_test.moc"
