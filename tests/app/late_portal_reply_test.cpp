// A settings portal that answers late still has its say: its answer to the
// program's read, given past D-Bus's default call timeout of 25 s, asks for
// high contrast as a prompt one does. The stand-in portal
// (tests/support/stand_in_portal.py) runs on the private session's bus.
//
// Each row waits out the time it is about, so each runs as a test of its own
// (the row's name as the test's argument) beside the others.
#include "app/contrast_request.h"

#include "support/stand_in_portal.h"

#include <QDBusConnection>
#include <QTest>

using tovracalc::ContrastRequest;
using tovracalc::testing::StandInPortal;

class LatePortalReplyTest : public QObject
{
    Q_OBJECT

private slots:
    void aLateAnswerStillAsks_data();
    void aLateAnswerStillAsks();
};

void LatePortalReplyTest::aLateAnswerStillAsks_data()
{
    QTest::addColumn<bool>("portalStopped");
    QTest::addColumn<int>("seconds");
    // As a portal busy with something else answers, or one a debugger holds.
    QTest::newRow("held") << false << 30;
    QTest::newRow("stopped") << true << 40;
}

void LatePortalReplyTest::aLateAnswerStillAsks()
{
    QFETCH(bool, portalStopped);
    QFETCH(int, seconds);
    StandInPortal portal({QStringLiteral("org.freedesktop.appearance contrast u 1")});
    QVERIFY(portal.isReady());
    if (portalStopped) {
        portal.stop();
    } else {
        QVERIFY(portal.send(QStringLiteral("hold")));
    }

    ContrastRequest request(QDBusConnection::sessionBus());
    if (!portalStopped) {
        QVERIFY(portal.waitFor(QStringLiteral("held org.freedesktop.appearance contrast")));
    }
    // The time itself is what is tested: the program goes on meanwhile.
    QTest::qWait(seconds * 1000);
    QVERIFY(!request.asked());
    if (portalStopped) {
        portal.resume();
    } else {
        QVERIFY(portal.send(QStringLiteral("release")));
    }
    QVERIFY(portal.waitFor(QStringLiteral("answered org.freedesktop.appearance contrast")));
    QTRY_VERIFY(request.asked());
}

QTEST_MAIN(LatePortalReplyTest)
#include "late_portal_reply_test.moc"
