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
#include <QTimer>

#include <optional>

using namespace tovracalc::testing;
using tovracalc::AppWindow;
using tovracalc::ContentState;
using tovracalc::SessionInstance;

namespace {

QDBusMessage applicationCall(const QString &method, const QVariantList &arguments,
                             const QString &interface = QStringLiteral("org.freedesktop.Application"))
{
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(tovracalc::busName),
                                                       QLatin1String(tovracalc::busPath), interface, method);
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
    QCOMPARE(bus->serviceOwner(QLatin1String(tovracalc::busName)).value(),
             QDBusConnection::sessionBus().baseService());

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
    const QVariantMap token{{QStringLiteral("activation-token"), QStringLiteral("launcher-token")},
                            {QStringLiteral("desktop-startup-id"), QStringLiteral("launcher_TIME0")}};
    QTest::newRow("Activate") << "Activate" << QVariantList{QVariantMap()};
    QTest::newRow("Activate with the launcher's tokens") << "Activate" << QVariantList{token};
    QTest::newRow("ActivateAction new-window")
        << "ActivateAction" << QVariantList{QStringLiteral("new-window"), QVariantList(), QVariantMap()};
}

void SessionInstanceTest::eachRequestOpensOneFreshWindow()
{
    QFETCH(QString, method);
    QFETCH(QVariantList, arguments);
    AppWindow *first = tovracalc::openWindow();
    typeAmount(*first->contentView(), QStringLiteral("100"));
    click(calculateButton(*first->contentView()));
    const ContentState used = first->contentView()->state();

    for (int request = 1; request <= 2; ++request) {
        const QDBusMessage reply = sendFromAnotherClient(applicationCall(method, arguments));
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(visibleTopLevels<AppWindow>().size(), 1 + request);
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
    const QString unknownMethod = QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod");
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
    QTest::newRow("Activate with a string")
        << applicationCall(QStringLiteral("Activate"), {QStringLiteral("x")}) << unknownMethod;
    QTest::newRow("Activate without platform-data")
        << applicationCall(QStringLiteral("Activate"), {}) << unknownMethod;
    QTest::newRow("ActivateAction with its arguments swapped")
        << applicationCall(QStringLiteral("ActivateAction"),
                           {QVariantMap(), QStringLiteral("new-window"), QVariantList()})
        << unknownMethod;
    QTest::newRow("another interface")
        << applicationCall(QStringLiteral("Activate"), {QVariantMap()}, QStringLiteral("org.tovracalc.Other"))
        << QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface");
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
    QCOMPARE(visibleTopLevels<AppWindow>().size(), 2);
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
        QDBusConnection::sessionBus().baseService(), QLatin1String(tovracalc::busPath),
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

QTEST_MAIN(SessionInstanceTest)
#include "session_instance_test.moc"
