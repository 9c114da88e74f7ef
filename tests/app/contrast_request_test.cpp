// Whether the desktop asks for higher contrast, read from the stand-in
// settings portal (tests/support/stand_in_portal.py) on the private
// session's bus, a process of its own as the real portal is.
#include "app/contrast_request.h"

#include "support/stand_in_portal.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using tovracalc::ContrastRequest;
using tovracalc::testing::StandInPortal;

namespace {

const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString gnome = QStringLiteral("org.gnome.desktop.a11y.interface");
const QString contrastOff = QStringLiteral("org.freedesktop.appearance contrast u 0");
const QString contrastOn = QStringLiteral("org.freedesktop.appearance contrast u 1");

// Returns once every message the program's connection sent before has been
// answered and handled: the bus answers one connection's calls in order.
bool answered()
{
    const QDBusMessage ping = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
    QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(ping);
    const bool done = QTest::qWaitFor([&pending] { return pending.isFinished(); }, 10000);
    QCoreApplication::processEvents();
    return done;
}

// Returns once the portal has answered the program's reads of both settings
// and the program has handled the answers.
bool readsAnswered(StandInPortal &portal)
{
    return portal.waitFor(QStringLiteral("answered org.freedesktop.appearance contrast")) &&
           portal.waitFor(QStringLiteral("answered org.gnome.desktop.a11y.interface high-contrast")) &&
           answered();
}

} // namespace

class ContrastRequestTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void withoutAPortalNothingIsAskedOrSaid();
    void withoutABusNothingIsAskedOrSaid();
    void readsOnlyThePortalsDocumentedTypes_data();
    void readsOnlyThePortalsDocumentedTypes();
    void followsTheSettingAsItChanges();
    void readsAPortalThatStartsLater();
};

void ContrastRequestTest::initTestCase()
{
    QVERIFY2(QDBusConnection::sessionBus().isConnected(),
             "no session bus: run the test in a private session");
}

// Without a portal, or with one, the program says nothing.
void ContrastRequestTest::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void ContrastRequestTest::withoutAPortalNothingIsAskedOrSaid()
{
    ContrastRequest request(QDBusConnection::sessionBus());
    QSignalSpy changed(&request, &ContrastRequest::changed);

    QVERIFY(answered());
    QVERIFY(!request.asked());
    QCOMPARE(changed.size(), 0);
    // Nothing started the portal for the program.
    QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(
        QStringLiteral("org.freedesktop.portal.Desktop")));
}

void ContrastRequestTest::withoutABusNothingIsAskedOrSaid()
{
    const QDBusConnection none(QStringLiteral("no bus"));
    QVERIFY(!none.isConnected());
    ContrastRequest request(none);
    QCoreApplication::processEvents();
    QVERIFY(!request.asked());
}

void ContrastRequestTest::readsOnlyThePortalsDocumentedTypes_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("asked");
    const QString contrast = appearance + QStringLiteral(" contrast ");
    const QString highContrast = gnome + QStringLiteral(" high-contrast ");
    QTest::newRow("contrast u 1 asks") << contrast + "u 1" << true;
    QTest::newRow("contrast u 0 does not") << contrast + "u 0" << false;
    QTest::newRow("contrast u 2, no such value, does not") << contrast + "u 2" << false;
    QTest::newRow("GNOME's switch b true asks") << highContrast + "b true" << true;
    QTest::newRow("GNOME's switch b false does not") << highContrast + "b false" << false;
    QTest::newRow("another setting does not") << appearance + " color-scheme u 1" << false;
}

// Each value as the portal's Read gives it at start, then as its
// SettingChanged, after the setting was of the right type and off.
void ContrastRequestTest::readsOnlyThePortalsDocumentedTypes()
{
    QFETCH(QString, setting);
    QFETCH(bool, asked);
    StandInPortal portal({setting});
    QVERIFY(portal.isReady());

    ContrastRequest request(QDBusConnection::sessionBus());
    QSignalSpy changed(&request, &ContrastRequest::changed);
    QVERIFY(!request.asked()); // nothing is waited for
    QVERIFY(readsAnswered(portal));
    QCOMPARE(request.asked(), asked);
    QCOMPARE(changed.size(), asked ? 1 : 0);

    const QString group = setting.section(u' ', 0, 0);
    QVERIFY(portal.send(group == gnome ? gnome + " high-contrast b false" : contrastOff));
    QVERIFY(portal.send(setting));
    QVERIFY(answered());
    QCOMPARE(request.asked(), asked);
    QCOMPARE(changed.size(), asked ? 3 : 0);
}

void ContrastRequestTest::followsTheSettingAsItChanges()
{
    StandInPortal portal({contrastOff, gnome + " high-contrast b false"});
    QVERIFY(portal.isReady());
    ContrastRequest request(QDBusConnection::sessionBus());
    QSignalSpy changed(&request, &ContrastRequest::changed);
    QVERIFY(readsAnswered(portal));
    QVERIFY(!request.asked());

    QVERIFY(portal.send(contrastOn));
    QTRY_VERIFY(request.asked());
    QVERIFY(portal.send(gnome + " high-contrast b true"));
    QVERIFY(portal.send(contrastOff));
    QVERIFY(portal.send(appearance + " color-scheme u 2"));
    QVERIFY(answered());
    QVERIFY2(request.asked(), "GNOME's switch still asks");
    QVERIFY(portal.send(gnome + " high-contrast b false"));
    QTRY_VERIFY(!request.asked());

    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.at(0).at(0).toBool(), true);
    QCOMPARE(changed.at(1).at(0).toBool(), false);
}

void ContrastRequestTest::readsAPortalThatStartsLater()
{
    ContrastRequest request(QDBusConnection::sessionBus());
    QVERIFY(answered());
    QVERIFY(!request.asked());

    StandInPortal portal({contrastOn});
    QVERIFY(portal.isReady());
    QTRY_VERIFY(request.asked());
}

QTEST_MAIN(ContrastRequestTest)
#include "contrast_request_test.moc"
