// The stand-in settings portal (stand_in_portal.py beside this file) as a
// child process on the test's session bus, driven line by line. Every wait
// runs the test's event loop, so that the code under test goes on talking
// to the portal meanwhile.
#pragma once

#include <QProcess>
#include <QStringList>
#include <QTest>

#include <signal.h>

namespace tovracalc::testing {

class StandInPortal
{
public:
    // Starts it with its settings, each "GROUP KEY TYPE VALUE"; isReady()
    // says whether it came up and owns the portal's name.
    explicit StandInPortal(const QStringList &settings = {})
    {
        QStringList arguments{QStringLiteral(TOVRACALC_STAND_IN_PORTAL)};
        for (const QString &setting : settings) {
            arguments += setting.split(u' ');
        }
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("/usr/bin/python3"), arguments);
        m_ready = waitFor(QStringLiteral("ready"));
    }

    ~StandInPortal()
    {
        resume();
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    StandInPortal(const StandInPortal &) = delete;
    StandInPortal &operator=(const StandInPortal &) = delete;

    bool isReady() const
    {
        return m_ready;
    }

    // Sends one command (see stand_in_portal.py) and waits until the bus has
    // routed what it made the portal send.
    bool send(const QString &command)
    {
        m_process.write(command.toUtf8() + '\n');
        return waitFor(QStringLiteral("done"));
    }

    // Waits for a line of the portal's, such as "held GROUP KEY", and takes
    // it; the lines it printed before and not yet taken are kept.
    bool waitFor(const QString &line, int milliseconds = 20000)
    {
        const bool seen = QTest::qWaitFor(
            [this, &line] {
                while (m_process.canReadLine()) {
                    m_lines.append(QString::fromUtf8(m_process.readLine()).trimmed());
                }
                return m_lines.contains(line) || m_process.state() == QProcess::NotRunning;
            },
            milliseconds);
        return seen && m_lines.removeOne(line);
    }

    // Stops the portal's process as a debugger or a frozen desktop would,
    // and lets it go on.
    void stop()
    {
        ::kill(static_cast<pid_t>(m_process.processId()), SIGSTOP);
    }

    void resume()
    {
        if (m_process.state() == QProcess::Running) {
            ::kill(static_cast<pid_t>(m_process.processId()), SIGCONT);
        }
    }

private:
    QProcess m_process;
    QStringList m_lines;
    bool m_ready = false;
};

} // namespace tovracalc::testing
