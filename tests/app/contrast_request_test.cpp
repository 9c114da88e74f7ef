// Whether the desktop asks for higher contrast, read from a stand-in settings
// portal on a real session bus (the test runs in a dbus-run-session of its
// own). The stand-in serves Read as the real portal does, wrapping the value
// in a variant more than it declares, from a connection of its own, as from
// another process.
#include "app/contrast_request.h"
#include "ui/contrast.h"

#include <QApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <map>
#include <memory>

using tovracalc::ContrastRequest;

namespace {

using Settings = std::map<std::pair<QString, QString>, QVariant>;

const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString gnome = QStringLiteral("org.gnome.desktop.a11y.interface");

class StandInSettings : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    StandInSettings(QObject *object, Settings settings)
        : QDBusAbstractAdaptor(object), m_settings(std::move(settings))
    {}

    void change(const QString &group, const QString &key, const QVariant &value)
    {
        m_settings[{group, key}] = value;
        emit SettingChanged(group, key, QDBusVariant(value));
    }

public slots:
    QDBusVariant Read(const QString &group, const QString &key, const QDBusMessage &message)
    {
        const auto found = m_settings.find({group, key});
        if (found == m_settings.end()) {
            message.setDelayedReply(true); // the error below is the reply
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("portal"))
                .send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                                               QStringLiteral("Requested setting not found")));
            return {};
        }
        return QDBusVariant(QVariant::fromValue(QDBusVariant(found->second)));
    }

signals:
    void SettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    Settings m_settings;
};

// The portal on the bus for as long as it lives.
class StandInPortal
{
public:
    explicit StandInPortal(Settings settings)
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("portal"))),
          m_settings(new StandInSettings(&m_object, std::move(settings)))
    {
        m_bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &m_object,
                             QDBusConnection::ExportAdaptors);
        m_registered = m_bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }

    ~StandInPortal()
    {
        m_bus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        m_bus.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
    }

    StandInPortal(const StandInPortal &) = delete;
    StandInPortal &operator=(const StandInPortal &) = delete;

    bool isRegistered() const
    {
        return m_registered;
    }

    StandInSettings &settings()
    {
        return *m_settings;
    }

private:
    QDBusConnection m_bus;
    QObject m_object;
    StandInSettings *m_settings;
    bool m_registered = false;
};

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

} // namespace

class ContrastRequestTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void withoutAPortalNothingIsAskedOrSaid();
    void withoutABusNothingIsAskedOrSaid();
    void readsTheRequestAtStart_data();
    void readsTheRequestAtStart();
    void followsTheSettingAsItChanges();
    void readsAPortalThatStartsLater();
};

void ContrastRequestTest::initTestCase()
{
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "no session bus: run the test in dbus-run-session");
}

// Without a portal, or with one, the program says nothing.
void ContrastRequestTest::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void ContrastRequestTest::cleanup()
{
    QApplication::setPalette(QPalette());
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

void ContrastRequestTest::readsTheRequestAtStart_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("asked");
    QTest::newRow("contrast 1 asks") << appearance << "contrast" << QVariant(1U) << true;
    QTest::newRow("contrast 0 does not") << appearance << "contrast" << QVariant(0U) << false;
    QTest::newRow("GNOME's switch on asks") << gnome << "high-contrast" << QVariant(true) << true;
    QTest::newRow("GNOME's switch off does not") << gnome << "high-contrast" << QVariant(false) << false;
    QTest::newRow("another setting does not") << appearance << "color-scheme" << QVariant(1U) << false;
}

void ContrastRequestTest::readsTheRequestAtStart()
{
    QFETCH(QString, group);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(bool, asked);
    StandInPortal portal({{{group, key}, value}});
    QVERIFY(portal.isRegistered());

    ContrastRequest request(QDBusConnection::sessionBus());
    QSignalSpy changed(&request, &ContrastRequest::changed);
    QVERIFY(!request.asked()); // nothing is waited for

    QVERIFY(answered());
    QTRY_COMPARE(request.asked(), asked);
    QCOMPARE(changed.size(), asked ? 1 : 0);
}

void ContrastRequestTest::followsTheSettingAsItChanges()
{
    StandInPortal portal({{{appearance, "contrast"}, 0U}, {{gnome, "high-contrast"}, false}});
    ContrastRequest request(QDBusConnection::sessionBus());
    QSignalSpy changed(&request, &ContrastRequest::changed);
    QVERIFY(answered());
    QVERIFY(!request.asked());

    portal.settings().change(appearance, "contrast", 1U);
    QTRY_VERIFY(request.asked());
    portal.settings().change(gnome, "high-contrast", true);
    portal.settings().change(appearance, "contrast", 0U);
    portal.settings().change(appearance, "color-scheme", 2U);
    QVERIFY(answered());
    QVERIFY2(request.asked(), "GNOME's switch still asks");
    portal.settings().change(gnome, "high-contrast", false);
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

    StandInPortal portal({{{appearance, "contrast"}, 1U}});
    QVERIFY(portal.isRegistered());
    QTRY_VERIFY(request.asked());
}

QTEST_MAIN(ContrastRequestTest)
#include "contrast_request_test.moc"
