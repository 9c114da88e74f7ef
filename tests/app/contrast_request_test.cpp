// Whether the desktop asks for higher contrast, read from the stand-in
// settings portal (tests/support/stand_in_portal.py) on the private
// session's bus, a process of its own as the real portal is; and what other
// clients of the bus cannot make of it.
#include "app/contrast_request.h"

#include "support/stand_in_portal.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <optional>
#include <tuple>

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

// Another client of the same session bus, which sends the portal's signal as
// if it were the portal: to everyone, or to one connection alone.
class Forger
{
public:
    Forger() : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("forger")))
    {}

    ~Forger()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("forger"));
    }

    Forger(const Forger &) = delete;
    Forger &operator=(const Forger &) = delete;

    // Returns once the bus has routed the signal.
    bool sendContrastRequest(const QString &destination)
    {
        for (const auto &[group, key, value] :
             {std::tuple{appearance, QStringLiteral("contrast"), QVariant(1U)},
              std::tuple{gnome, QStringLiteral("high-contrast"), QVariant(true)}}) {
            QDBusMessage signal =
                destination.isEmpty()
                    ? QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                 QStringLiteral("org.freedesktop.portal.Settings"),
                                                 QStringLiteral("SettingChanged"))
                    : QDBusMessage::createTargetedSignal(destination,
                                                         QStringLiteral("/org/freedesktop/portal/desktop"),
                                                         QStringLiteral("org.freedesktop.portal.Settings"),
                                                         QStringLiteral("SettingChanged"));
            signal << group << key << QVariant::fromValue(QDBusVariant(value));
            if (!m_bus.send(signal)) {
                return false;
            }
        }
        return m_bus.interface()->call(QStringLiteral("GetId")).type() == QDBusMessage::ReplyMessage;
    }

private:
    QDBusConnection m_bus;
};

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
    void hearsThePortalAlone_data();
    void hearsThePortalAlone();
    void aReplyOlderThanAChangeIsDropped();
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

// The portal documents contrast as a u and GNOME's switch as a b; a value of
// any other type asks for nothing, however it would convert.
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
    QTest::newRow("contrast as the string 1") << contrast + "s 1" << false;
    QTest::newRow("contrast as the double 1.0") << contrast + "d 1.0" << false;
    QTest::newRow("contrast as the double 1.4") << contrast + "d 1.4" << false;
    QTest::newRow("contrast as a bool") << contrast + "b true" << false;
    QTest::newRow("contrast as the int32 1") << contrast + "i 1" << false;
    QTest::newRow("contrast as the byte 1") << contrast + "y 1" << false;
    QTest::newRow("contrast as the uint64 1") << contrast + "t 1" << false;
    QTest::newRow("contrast as the uint64 2^32 + 1") << contrast + "t 4294967297" << false;
    QTest::newRow("GNOME's switch as the string no") << highContrast + "s no" << false;
    QTest::newRow("GNOME's switch as the string true") << highContrast + "s true" << false;
    QTest::newRow("GNOME's switch as the uint32 7") << highContrast + "u 7" << false;
    QTest::newRow("GNOME's switch as the double 0.5") << highContrast + "d 0.5" << false;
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

// Only the connection that owns org.freedesktop.portal.Desktop speaks for
// the desktop; another client's SettingChanged changes nothing, with or
// without a portal on the bus, and sent to everyone or to the program alone.
void ContrastRequestTest::hearsThePortalAlone_data()
{
    QTest::addColumn<bool>("withPortal");
    QTest::addColumn<bool>("toTheProgramAlone");
    QTest::newRow("no portal on the bus") << false << false;
    QTest::newRow("a portal on the bus") << true << false;
    QTest::newRow("a portal on the bus, sent to the program alone") << true << true;
}

void ContrastRequestTest::hearsThePortalAlone()
{
    QFETCH(bool, withPortal);
    QFETCH(bool, toTheProgramAlone);
    std::optional<StandInPortal> portal;
    if (withPortal) {
        portal.emplace(QStringList{contrastOff});
        QVERIFY(portal->isReady());
    }
    ContrastRequest request(QDBusConnection::sessionBus());
    QSignalSpy changed(&request, &ContrastRequest::changed);
    QVERIFY(portal ? readsAnswered(*portal) : answered());

    Forger forger;
    QVERIFY(forger.sendContrastRequest(toTheProgramAlone ? QDBusConnection::sessionBus().baseService()
                                                         : QString()));
    QVERIFY(answered());
    QVERIFY(!request.asked());
    QCOMPARE(changed.size(), 0);
    if (portal) {
        // The same signal from the portal is heard.
        QVERIFY(portal->send(contrastOn));
        QTRY_VERIFY(request.asked());
    }
}

// The portal answers a Read with the value of the time it read it: a
// SettingChanged that reaches the program before the answer is newer.
void ContrastRequestTest::aReplyOlderThanAChangeIsDropped()
{
    StandInPortal portal({contrastOn});
    QVERIFY(portal.isReady());
    QVERIFY(portal.send(QStringLiteral("hold")));
    ContrastRequest request(QDBusConnection::sessionBus());
    QVERIFY(portal.waitFor(QStringLiteral("held org.freedesktop.appearance contrast")));

    QVERIFY(portal.send(contrastOff));
    QVERIFY(portal.send(QStringLiteral("release")));
    QVERIFY(portal.waitFor(QStringLiteral("answered org.freedesktop.appearance contrast")));
    QVERIFY(answered());
    QVERIFY(!request.asked());
    // And the portal's word after it still counts.
    QVERIFY(portal.send(contrastOn));
    QTRY_VERIFY(request.asked());
}

QTEST_MAIN(ContrastRequestTest)
#include "contrast_request_test.moc"
