// Which launch tokens the program hands on to the display server, and what
// happens to the others in its environment.
#include "app/launch_token.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QTest>

using tovracalc::isWellFormedLaunchToken;
using tovracalc::maxLaunchTokenLength;

class LaunchTokenTest : public QObject
{
    Q_OBJECT

private slots:
    void takesLaunchersTokensAndNothingElse_data();
    void takesLaunchersTokensAndNothingElse();
    void malformedTokensLeaveTheEnvironmentWithALineEach();
};

void LaunchTokenTest::takesLaunchersTokensAndNothingElse_data()
{
    QTest::addColumn<QByteArray>("token");
    QTest::addColumn<bool>("wellFormed");
    QTest::newRow("an X11 launcher's startup id")
        << QByteArray("gnome-shell-1234-host-tovracalc-0_TIME98765") << true;
    QTest::newRow("a Wayland compositor's token") << QByteArray("5f0a2c7d9e4b4d6f8a1c3e5b7d9f0a2c") << true;
    QTest::newRow("as long as allowed") << QByteArray(maxLaunchTokenLength, 'x') << true;
    QTest::newRow("one byte too long") << QByteArray(maxLaunchTokenLength + 1, 'x') << false;
    QTest::newRow("thousands of bytes") << QByteArray(5000, 'x') << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("a blank") << QByteArray("launcher TIME0") << false;
    QTest::newRow("a control character") << QByteArray("launcher\nTIME0") << false;
    QTest::newRow("a NUL byte") << QByteArray("launcher\0TIME0", 14) << false;
    QTest::newRow("DEL") << QByteArray("launcher\x7fTIME0") << false;
    QTest::newRow("beyond ASCII") << QByteArray("t\xc3\xb6ken") << false;
}

void LaunchTokenTest::takesLaunchersTokensAndNothingElse()
{
    QFETCH(QByteArray, token);
    QFETCH(bool, wellFormed);
    QCOMPARE(isWellFormedLaunchToken(token), wellFormed);
}

void LaunchTokenTest::malformedTokensLeaveTheEnvironmentWithALineEach()
{
    qputenv("DESKTOP_STARTUP_ID", QByteArray(5000, 'x'));
    qputenv("XDG_ACTIVATION_TOKEN", "5f0a2c7d9e4b4d6f");
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^tovracalc: ignoring DESKTOP_STARTUP_ID")));

    tovracalc::dropMalformedLaunchTokens();

    QVERIFY(!qEnvironmentVariableIsSet("DESKTOP_STARTUP_ID"));
    QCOMPARE(qgetenv("XDG_ACTIVATION_TOKEN"), QByteArray("5f0a2c7d9e4b4d6f"));
}

QTEST_APPLESS_MAIN(LaunchTokenTest)
#include "launch_token_test.moc"
