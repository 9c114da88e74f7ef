// The program's service on a real session bus (the test runs in a
// dbus-run-session of its own): it takes the name, every Activate and
// ActivateAction("new-window") opens one fresh window, and whatever else a
// caller sends is refused with an error while the windows keep their state.
// Calls come from a second connection, as from another process.
#include "app/app_window.h"
#include "app/session_instance.h"
#include "app/window_activation.h"
#include "model/content_state.h"
#include "ui/content_view.h"

#include "support/view_driver.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <optional>

using namespace tovracalc::testing;
using tovracalc::AppWindow;
using tovracalc::ContentState;
using tovracalc::SessionInstance;

namespace {

QDBusMessage applicationCall(const QString &method, const QVariantList &arguments)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(QLatin1String(tovracalc::busName), QLatin1String(tovracalc::busPath),
                                       QStringLiteral("org.freedesktop.Application"), method);
    call.setArguments(arguments);
    return call;
}

// Sends from a connection of its own and waits for the answer while this
// process's event loop serves the call; an invalid message when none came.
QDBusMessage sendFromAnotherClient(const QDBusMessage &call)
{
    QDBusConnection client =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("client"));
    QDBusPendingCall pending = client.asyncCall(call);
    if (!QTest::qWaitFor([&pending] { return pending.isFinished(); }, 10000)) {
        return {};
    }
    return pending.reply();
}

// Whether the bus knows the name, asked without running an event loop, so
// that no request waiting for this process is served meanwhile.
bool nameHasOwner(const QString &name)
{
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    ask << name;
    return QDBusConnection::sessionBus().call(ask, QDBus::Block).arguments().value(0).toBool();
}

// Waits, without an event loop, until the bus has forgotten the name.
bool waitUntilGone(const QString &name)
{
    const QDeadlineTimer deadline(10000);
    while (nameHasOwner(name)) {
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(5);
    }
    return true;
}

// An owner of the program's name on a connection of its own, which counts
// the windows it is asked for; it serves only while the event loop runs.
struct StandInOwner
{
    QObject service;
    QList<QVariantMap> opened;
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("owner"));

    bool claim()
    {
        new tovracalc::ApplicationAdaptor(&service, bus, [this](const QVariantMap &data) { opened << data; });
        return bus.registerObject(QLatin1String(tovracalc::busPath), &service,
                                  QDBusConnection::ExportAdaptors) &&
               bus.registerService(QLatin1String(tovracalc::busName));
    }

    ~StandInOwner()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("owner"));
    }
};

const QVariantMap barrier{{QStringLiteral("desktop-startup-id"), QStringLiteral("barrier_TIME0")}};

} // namespace

class SessionInstanceTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void ownsTheNameUntilReleased();
    void eachRequestOpensOneFreshWindow_data();
    void eachRequestOpensOneFreshWindow();
    void refusesWhatItCannotDo_data();
    void refusesWhatItCannotDo();
    void givesUpWithItsLastWindow();
    void aLaunchGivesUpOnAnOwnerThatDoesNotAnswer();
    void aCallerThatHasGoneIsServedOnlyIfItAskedForNoReply_data();
    void aCallerThatHasGoneIsServedOnlyIfItAskedForNoReply();

private:
    std::optional<SessionInstance> m_instance;
};

void SessionInstanceTest::init()
{
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "no session bus: run the test in dbus-run-session");
    m_instance.emplace(&tovracalc::openRequestedWindow);
    QCOMPARE(m_instance->role(), SessionInstance::Role::Instance);
}

void SessionInstanceTest::cleanup()
{
    m_instance.reset();
    for (AppWindow *window : visibleTopLevels<AppWindow>()) {
        window->close();
    }
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}

void SessionInstanceTest::ownsTheNameUntilReleased()
{
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    QCOMPARE(bus->serviceOwner(QLatin1String(tovracalc::busName)).value(), m_instance->bus().baseService());

    m_instance->release();

    QVERIFY(!bus->isServiceRegistered(QLatin1String(tovracalc::busName)).value());
    const QDBusMessage reply =
        sendFromAnotherClient(applicationCall(QStringLiteral("Activate"), {QVariantMap()}));
    QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
    QVERIFY(visibleTopLevels<AppWindow>().isEmpty());
}

void SessionInstanceTest::eachRequestOpensOneFreshWindow_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariantList>("arguments");
    QTest::addColumn<QString>("warning"); // what the program says of the request, if anything
    const QVariantMap token{{QStringLiteral("activation-token"), QStringLiteral("launcher-token")},
                            {QStringLiteral("desktop-startup-id"), QStringLiteral("launcher_TIME0")}};
    QTest::newRow("Activate") << "Activate" << QVariantList{QVariantMap()} << QString();
    QTest::newRow("Activate with the launcher's tokens") << "Activate" << QVariantList{token} << QString();
    QTest::newRow("ActivateAction new-window")
        << "ActivateAction" << QVariantList{QStringLiteral("new-window"), QVariantList(), QVariantMap()}
        << QString();
    const auto withEntry = [](const char *key, const QVariant &value) {
        return QVariantList{QVariantMap{{QLatin1String(key), value}}};
    };
    const QString ignored = QStringLiteral("ignoring a request's %1");
    QTest::newRow("a startup id too long for any launcher")
        << "Activate" << withEntry("desktop-startup-id", QString(5000, u'x'))
        << ignored.arg("desktop-startup-id");
    QTest::newRow("an activation token too long for any launcher")
        << "Activate" << withEntry("activation-token", QString(257, u'x')) << ignored.arg("activation-token");
    QTest::newRow("a startup id with a blank")
        << "Activate" << withEntry("desktop-startup-id", QStringLiteral("launcher TIME0"))
        << ignored.arg("desktop-startup-id");
    QTest::newRow("an activation token beyond ASCII")
        << "Activate" << withEntry("activation-token", QStringLiteral("t\u00F6ken"))
        << ignored.arg("activation-token");
    QTest::newRow("a startup id that is a number")
        << "Activate" << withEntry("desktop-startup-id", 7) << ignored.arg("desktop-startup-id");
}

void SessionInstanceTest::eachRequestOpensOneFreshWindow()
{
    QFETCH(QString, method);
    QFETCH(QVariantList, arguments);
    QFETCH(QString, warning);
    AppWindow *first = tovracalc::openWindow();
    typeAmount(*first->contentView(), QStringLiteral("100"));
    click(calculateButton(*first->contentView()));
    const ContentState used = first->contentView()->state();

    for (int request = 1; request <= 2; ++request) {
        if (!warning.isEmpty()) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
        }
        const QDBusMessage reply = sendFromAnotherClient(applicationCall(method, arguments));
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QTRY_COMPARE(visibleTopLevels<AppWindow>().size(), 1 + request);
    }
    QCOMPARE(first->contentView()->state(), used);
    for (AppWindow *opened : visibleTopLevels<AppWindow>()) {
        if (opened != first) {
            QCOMPARE(opened->contentView()->state(), ContentState());
            QTRY_COMPARE(opened->focusWidget(), amountEdit(*opened->contentView()));
        }
    }
}

void SessionInstanceTest::refusesWhatItCannotDo_data()
{
    QTest::addColumn<QDBusMessage>("call");
    QTest::addColumn<QString>("error");
    const QString invalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
    QTest::newRow("Open, as it opens no files")
        << applicationCall(QStringLiteral("Open"),
                           {QStringList{QStringLiteral("file:///tmp/x")}, QVariantMap()})
        << QStringLiteral("org.freedesktop.DBus.Error.NotSupported");
    QTest::newRow("an unknown action")
        << applicationCall(QStringLiteral("ActivateAction"),
                           {QStringLiteral("quit"), QVariantList(), QVariantMap()})
        << invalidArgs;
    QTest::newRow("new-window with a parameter")
        << applicationCall(QStringLiteral("ActivateAction"),
                           {QStringLiteral("new-window"), QVariantList{QVariant::fromValue(QDBusVariant(1))},
                            QVariantMap()})
        << invalidArgs;
    QDBusMessage elsewhere = QDBusMessage::createMethodCall(
        QLatin1String(tovracalc::busName), QStringLiteral("/org/tovracalc/Other"),
        QStringLiteral("org.freedesktop.Application"), QStringLiteral("Activate"));
    elsewhere << QVariantMap();
    QTest::newRow("another object path")
        << elsewhere << QStringLiteral("org.freedesktop.DBus.Error.UnknownObject");
}

void SessionInstanceTest::refusesWhatItCannotDo()
{
    QFETCH(QDBusMessage, call);
    QFETCH(QString, error);
    AppWindow *window = tovracalc::openWindow();
    typeAmount(*window->contentView(), QStringLiteral("100"));
    click(calculateButton(*window->contentView()));
    const ContentState used = window->contentView()->state();

    const QDBusMessage reply = sendFromAnotherClient(call);

    QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
    QCOMPARE(reply.errorName(), error);
    QCOMPARE(visibleTopLevels<AppWindow>(), QList<AppWindow *>{window});
    QCOMPARE(window->contentView()->state(), used);
    // And it goes on serving.
    QCOMPARE(sendFromAnotherClient(applicationCall(QStringLiteral("Activate"), {QVariantMap()})).type(),
             QDBusMessage::ReplyMessage);
    QTRY_COMPARE(visibleTopLevels<AppWindow>().size(), 2);
}

// Past the last window the program quits: the name is free for the next
// launch, and a request that still reaches the process is refused rather
// than served by a window that would close with it.
void SessionInstanceTest::givesUpWithItsLastWindow()
{
    m_instance->releaseWhenQuitting(*qApp);
    AppWindow *window = tovracalc::openWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QDBusMessage late = QDBusMessage::createMethodCall(
        m_instance->bus().baseService(), QLatin1String(tovracalc::busPath),
        QStringLiteral("org.freedesktop.Application"), QStringLiteral("Activate"));
    late << QVariantMap();
    bool nameFree = false;
    QDBusMessage reply;

    // In the event loop, as the program runs: the last window closes, and a
    // request comes in before the loop has ended.
    QTimer::singleShot(0, window, [&] {
        window->close();
        nameFree = !QDBusConnection::sessionBus()
                        .interface()
                        ->isServiceRegistered(QLatin1String(tovracalc::busName))
                        .value();
        reply = sendFromAnotherClient(late);
    });
    QCOMPARE(QApplication::exec(), 0);

    QVERIFY(nameFree);
    QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
    QTRY_VERIFY(visibleTopLevels<AppWindow>().isEmpty());
}

// A launch while the name's owner is stopped or hung: it waits a moment, not
// QtDBus's 25 seconds, and then opens its window itself. The owner, serving
// the launch's request once it runs again, must not open a second window.
void SessionInstanceTest::aLaunchGivesUpOnAnOwnerThatDoesNotAnswer()
{
    m_instance.reset();
    StandInOwner owner;
    QVERIFY(owner.claim());
    QElapsedTimer waited;
    waited.start();

    // The owner answers only from the event loop, which does not run while
    // the launch waits: to the launch it does not answer.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("did not answer within 500 ms")));
    SessionInstance launch(&tovracalc::openRequestedWindow);

    QCOMPARE(launch.role(), SessionInstance::Role::Standalone);
    QVERIFY2(waited.elapsed() < 1500, qPrintable(QStringLiteral("waited %1 ms").arg(waited.elapsed())));
    QCOMPARE(sendFromAnotherClient(applicationCall(QStringLiteral("Activate"), {barrier})).type(),
             QDBusMessage::ReplyMessage);
    QTRY_VERIFY(owner.opened.contains(barrier));
    QCOMPARE(owner.opened, QList<QVariantMap>{barrier});
}

void SessionInstanceTest::aCallerThatHasGoneIsServedOnlyIfItAskedForNoReply_data()
{
    QTest::addColumn<bool>("waitsForTheReply");
    QTest::addColumn<int>("served");
    QTest::newRow("one that waited for the reply and gave up") << true << 0;
    QTest::newRow("one that asked for no reply") << false << 1;
}

void SessionInstanceTest::aCallerThatHasGoneIsServedOnlyIfItAskedForNoReply()
{
    QFETCH(bool, waitsForTheReply);
    QFETCH(int, served);
    m_instance.reset();
    StandInOwner owner;
    QVERIFY(owner.claim());
    QString callerName;
    {
        QDBusConnection caller =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("caller"));
        callerName = caller.baseService();
        const QDBusMessage call = applicationCall(QStringLiteral("Activate"), {QVariantMap()});
        if (waitsForTheReply) {
            // Gives up at once: the owner serves only from this process's
            // event loop, which does not run meanwhile.
            QCOMPARE(caller.call(call, QDBus::Block, 1).type(), QDBusMessage::ErrorMessage);
        } else {
            QVERIFY(caller.send(call));
        }
    }

    QDBusConnection::disconnectFromBus(QStringLiteral("caller"));
    QVERIFY(waitUntilGone(callerName));
    QCOMPARE(sendFromAnotherClient(applicationCall(QStringLiteral("Activate"), {barrier})).type(),
             QDBusMessage::ReplyMessage);

    QTRY_VERIFY(owner.opened.contains(barrier));
    QCOMPARE(owner.opened.size(), served + 1);
}

QTEST_MAIN(SessionInstanceTest)
#include "session_instance_test.moc"
