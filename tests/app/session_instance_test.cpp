// The program's service on a real session bus (the test runs in a
// dbus-run-session of its own): it takes the name, every Activate and
// ActivateAction("new-window") opens one fresh window, and whatever else a
// caller sends is refused with an error while the windows keep their state.
// A later launch's window opens in the running program only when that one
// takes it in time, and then only there. Calls come from connections of
// their own, as from other processes.
#include "app/app_window.h"
#include "app/session_instance.h"
#include "app/window_activation.h"
#include "model/content_state.h"
#include "ui/content_view.h"

#include "support/view_driver.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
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

// The connections on the bus, by their unique names.
QStringList connectionsOnTheBus()
{
    QStringList unique = QDBusConnection::sessionBus().interface()->registeredServiceNames().value();
    unique.removeIf([](const QString &name) { return !name.startsWith(u':'); });
    unique.sort();
    return unique;
}

// A caller's own connection to the bus, made at its first use.
QDBusConnection caller(const QString &name)
{
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
}

// Sends from a connection of its own and waits for the answer while this
// process's event loop serves the call; an invalid message when none came.
QDBusMessage sendFromAnotherClient(const QDBusMessage &call, const QString &client = QStringLiteral("client"))
{
    QDBusPendingCall pending = caller(client).asyncCall(call);
    if (!QTest::qWaitFor([&pending] { return pending.isFinished(); }, 10000)) {
        return {};
    }
    return pending.reply();
}

QDBusMessage handOverCall(const QString &method, const QVariantList &arguments = {},
                          const QString &destination = QLatin1String(tovracalc::busName))
{
    QDBusMessage call = QDBusMessage::createMethodCall(destination, QLatin1String(tovracalc::busPath),
                                                       QLatin1String(tovracalc::handOverInterface), method);
    call.setArguments(arguments);
    return call;
}

// An owner of the program's name on a connection of its own, which notes
// the windows it is asked for; it serves only while the event loop runs.
struct StandInOwner
{
    QList<QVariantMap> opened;
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("owner"));
    tovracalc::WindowRequests requests{bus, [this](const QVariantMap &data) { opened << data; }};

    bool claim()
    {
        return bus.registerObject(QLatin1String(tovracalc::busPath), &requests,
                                  tovracalc::WindowRequests::exported) &&
               bus.registerService(QLatin1String(tovracalc::busName));
    }

    ~StandInOwner()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("owner"));
    }
};

// An owner of the program's name that answers an offer as it is told to,
// from a thread of its own, so that it answers while a launch in the test's
// thread waits; it notes the calls it gets.
class ScriptedOwner : public QDBusVirtualObject
{
public:
    enum class Answer {
        TakesTheWindow, // as the running program does
        Text,           // a reply of another type
        UnknownMethod,  // not a TovraCalc at all
        Quitting,       // gives the name up and refuses
        Vanishes,       // leaves the bus without an answer, as a process that ends
    };

    explicit ScriptedOwner(Answer answer) : m_answer(answer)
    {
        moveToThread(&m_thread);
        m_thread.start();
    }

    ~ScriptedOwner() override
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("scripted owner"));
        m_thread.quit();
        m_thread.wait();
    }

    bool claim()
    {
        return m_bus.registerVirtualObject(QLatin1String(tovracalc::busPath), this) &&
               m_bus.registerService(QLatin1String(tovracalc::busName));
    }

    // Each call as its member and the startup id it carried.
    QStringList received() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_received;
    }

    QString introspect(const QString &) const override
    {
        return {};
    }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        const bool offer = message.member() == QLatin1String("Offer");
        {
            const QMutexLocker lock(&m_mutex);
            const QVariantMap data =
                offer ? qdbus_cast<QVariantMap>(message.arguments().value(0)) : QVariantMap();
            m_received << message.member() + data.value(QStringLiteral("desktop-startup-id")).toString();
        }
        if (!offer) {
            return true;
        }
        switch (m_answer) {
        case Answer::TakesTheWindow:
            return connection.send(message.createReply());
        case Answer::Text:
            return connection.send(message.createReply(QStringLiteral("yes")));
        case Answer::UnknownMethod:
            return connection.send(message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("no")));
        case Answer::Quitting:
            QDBusConnection(connection).unregisterService(QLatin1String(tovracalc::busName));
            return connection.send(message.createErrorReply(QLatin1String(tovracalc::quittingError),
                                                            QStringLiteral("quitting")));
        case Answer::Vanishes:
            // Once this call has returned, so that the offer is left
            // unanswered; the connection closes with its last handle.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_bus = QDBusConnection(QString());
                    QDBusConnection::disconnectFromBus(QStringLiteral("scripted owner"));
                },
                Qt::QueuedConnection);
            return true;
        }
        return false;
    }

private:
    Answer m_answer;
    QThread m_thread;
    QDBusConnection m_bus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("scripted owner"));
    mutable QMutex m_mutex;
    QStringList m_received;
};

// The environment variable set for one test, as it was again afterwards.
class ScopedVariable
{
public:
    ScopedVariable(const char *name, const QByteArray &value) : m_name(name), m_was(qgetenv(name))
    {
        qputenv(name, value);
    }

    ~ScopedVariable()
    {
        if (m_was.isNull()) {
            qunsetenv(m_name);
        } else {
            qputenv(m_name, m_was);
        }
    }

    ScopedVariable(const ScopedVariable &) = delete;
    ScopedVariable &operator=(const ScopedVariable &) = delete;

private:
    const char *m_name;
    QByteArray m_was;
};

QVariantMap startupId(const QString &id)
{
    return {{QStringLiteral("desktop-startup-id"), id}};
}

const QVariantMap barrier = startupId(QStringLiteral("barrier_TIME0"));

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
    void onlyAConfirmedOfferOpensAWindow_data();
    void onlyAConfirmedOfferOpensAWindow();
    void anOfferAnsweredBeforeTheLastWindowClosedStillOpens();
    void aLaunchHandsOverOnlyWhenTheOwnerTakesTheWindow_data();
    void aLaunchHandsOverOnlyWhenTheOwnerTakesTheWindow();
    void aLaunchGivesUpOnAnOwnerThatDoesNotAnswer();
    void anActivateOpensItsWindowOnceItsCallerHasGone();
    void boundsTheOffersWaitingForTheirConfirmation();
    void aProcessTheBusStartedLeavesItsRequestToTheOwner_data();
    void aProcessTheBusStartedLeavesItsRequestToTheOwner();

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
    // Each test's callers are new to the program.
    for (const char *client : {"client", "first", "second", "hostile", "launch"}) {
        QDBusConnection::disconnectFromBus(QLatin1String(client));
    }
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
// launch, and a request that still reaches the process, for a window or to
// offer one, is refused rather than served by a window that would close
// with it.
void SessionInstanceTest::givesUpWithItsLastWindow()
{
    m_instance->releaseWhenQuitting(*qApp);
    AppWindow *window = tovracalc::openWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const auto late = [this](const QString &interface, const QString &method) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            m_instance->bus().baseService(), QLatin1String(tovracalc::busPath), interface, method);
        call << QVariantMap();
        return call;
    };
    bool nameFree = false;
    QList<QDBusMessage> replies;

    // In the event loop, as the program runs: the last window closes, and
    // requests come in before the loop has ended.
    QTimer::singleShot(0, window, [&] {
        window->close();
        nameFree = !QDBusConnection::sessionBus()
                        .interface()
                        ->isServiceRegistered(QLatin1String(tovracalc::busName))
                        .value();
        replies << sendFromAnotherClient(late(QStringLiteral("org.freedesktop.Application"), "Activate"))
                << sendFromAnotherClient(late(QLatin1String(tovracalc::handOverInterface), "Offer"));
    });
    QCOMPARE(QApplication::exec(), 0);

    QVERIFY(nameFree);
    QCOMPARE(replies.size(), 2);
    for (const QDBusMessage &reply : replies) {
        QCOMPARE(reply.errorName(), QLatin1String(tovracalc::quittingError));
    }
    QTRY_VERIFY(visibleTopLevels<AppWindow>().isEmpty());
}

void SessionInstanceTest::onlyAConfirmedOfferOpensAWindow_data()
{
    // Each step is a caller's connection and what it calls; each caller
    // offers the window of its own startup id.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("opened"); // the startup ids of the windows opened, in order
    QTest::newRow("offered, then confirmed")
        << QStringList{"first Offer", "first Confirm"} << QStringList{"first_TIME0"};
    QTest::newRow("offered, never confirmed") << QStringList{"first Offer"} << QStringList();
    QTest::newRow("confirmed, never offered") << QStringList{"first Confirm"} << QStringList();
    QTest::newRow("offered twice, then confirmed")
        << QStringList{"first Offer", "first Offer", "first Confirm"} << QStringList{"first_TIME0"};
    QTest::newRow("offered, then confirmed twice")
        << QStringList{"first Offer", "first Confirm", "first Confirm"} << QStringList{"first_TIME0"};
    QTest::newRow("confirmed by another caller")
        << QStringList{"first Offer", "second Confirm"} << QStringList();
    QTest::newRow("two callers, confirmed the other way round")
        << QStringList{"first Offer", "second Offer", "second Confirm", "first Confirm"}
        << QStringList{"second_TIME0", "first_TIME0"};
    // Kept as it waits for its confirmation are its tokens alone, and only
    // those that are well formed.
    QTest::newRow("offered with a startup id no launcher makes, and a megabyte more")
        << QStringList{"hostile Offer", "hostile Confirm"} << QStringList{QString()};
}

void SessionInstanceTest::onlyAConfirmedOfferOpensAWindow()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, opened);
    m_instance.reset();
    StandInOwner owner;
    QVERIFY(owner.claim());
    const auto offered = [](const QString &caller) {
        if (caller == QLatin1String("hostile")) {
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("ignoring a request's desktop")));
            return QVariantMap{{QStringLiteral("desktop-startup-id"), QString(5000, u'x')},
                               {QStringLiteral("padding"), QString(1 << 20, u'x')}};
        }
        return startupId(caller + QStringLiteral("_TIME0"));
    };
    QSet<QString> callers;

    for (const QString &step : steps) {
        const QString name = step.section(u' ', 0, 0);
        callers << name;
        if (step.endsWith(QLatin1String("Offer"))) {
            const QDBusMessage answer =
                sendFromAnotherClient(handOverCall(QStringLiteral("Offer"), {offered(name)}), name);
            QCOMPARE(answer.type(), QDBusMessage::ReplyMessage);
            QCOMPARE(answer.signature(), QString());
        } else {
            QVERIFY(caller(name).send(handOverCall(QStringLiteral("Confirm"))));
        }
    }
    // Served after every step of the caller's before it.
    for (const QString &name : std::as_const(callers)) {
        QCOMPARE(sendFromAnotherClient(applicationCall(QStringLiteral("Activate"), {barrier}), name).type(),
                 QDBusMessage::ReplyMessage);
    }

    QTRY_COMPARE(owner.opened.count(barrier), callers.size());
    owner.opened.removeAll(barrier);
    QList<QVariantMap> expected;
    for (const QString &id : std::as_const(opened)) {
        expected << (id.isEmpty() ? QVariantMap() : startupId(id));
    }
    QCOMPARE(owner.opened, expected);
}

// The launch confirmed the moment its offer was answered, just as the last
// window closed: its window still opens, and the program quits only once
// that one has closed too.
void SessionInstanceTest::anOfferAnsweredBeforeTheLastWindowClosedStillOpens()
{
    m_instance->releaseWhenQuitting(*qApp);
    AppWindow *window = tovracalc::openWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QString launch = QStringLiteral("launch");
    const QDBusMessage answer =
        sendFromAnotherClient(handOverCall(QStringLiteral("Offer"), {QVariantMap()}), launch);
    QCOMPARE(answer.type(), QDBusMessage::ReplyMessage);
    bool confirmedWindowShown = false;

    QTimer::singleShot(0, window, [&] {
        window->close();
        // To the connection that answered, by its unique name: the well-known
        // name has gone with the window. (A reply's sender, which Qt 6.4
        // gives as its service, is empty on Qt 6.8.)
        caller(launch).send(handOverCall(QStringLiteral("Confirm"), {}, m_instance->bus().baseService()));
        confirmedWindowShown =
            QTest::qWaitFor([] { return visibleTopLevels<AppWindow>().size() == 1; }, 10000);
        if (confirmedWindowShown) {
            // Closed from a later turn of the event loop, which a program
            // that had quit at its first window's closing never takes.
            QTimer::singleShot(0, visibleTopLevels<AppWindow>().constFirst(), &QWidget::close);
        }
    });
    QCOMPARE(QApplication::exec(), 0);

    QVERIFY(confirmedWindowShown);
    QCOMPARE(visibleTopLevels<AppWindow>(), QList<AppWindow *>());
}

void SessionInstanceTest::aLaunchHandsOverOnlyWhenTheOwnerTakesTheWindow_data()
{
    using Answer = ScriptedOwner::Answer;
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<SessionInstance::Role>("role");
    QTest::addColumn<QString>("warning");      // the one line the launch says, if any
    QTest::addColumn<QStringList>("received"); // by the owner, with the startup id
    const QString offer = QStringLiteral("Offerlaunch_TIME0");
    QTest::newRow("it takes the window") << Answer::TakesTheWindow << SessionInstance::Role::HandedOver
                                         << QString() << QStringList{offer, QStringLiteral("Confirm")};
    QTest::newRow("it answers with a text")
        << Answer::Text << SessionInstance::Role::Standalone
        << QStringLiteral("answered with \"s\", not by taking the window") << QStringList{offer};
    QTest::newRow("it does not know the offer")
        << Answer::UnknownMethod << SessionInstance::Role::Standalone
        << QStringLiteral("refused the window (org.freedesktop.DBus.Error.UnknownMethod)")
        << QStringList{offer};
    // The launch takes the name the owner gave up.
    QTest::newRow("it is quitting") << Answer::Quitting << SessionInstance::Role::Instance << QString()
                                    << QStringList{offer};
    // The bus answers for an owner that left: it opened no window.
    QTest::newRow("it leaves the bus without answering")
        << Answer::Vanishes << SessionInstance::Role::Instance << QString() << QStringList{offer};
}

void SessionInstanceTest::aLaunchHandsOverOnlyWhenTheOwnerTakesTheWindow()
{
    QFETCH(ScriptedOwner::Answer, answer);
    QFETCH(SessionInstance::Role, role);
    QFETCH(QString, warning);
    QFETCH(QStringList, received);
    m_instance.reset();
    ScriptedOwner owner(answer);
    QVERIFY(owner.claim());
    const ScopedVariable startupIdOfTheLaunch("DESKTOP_STARTUP_ID", "launch_TIME0");
    if (!warning.isEmpty()) {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
    }

    const SessionInstance launch(&tovracalc::openRequestedWindow);

    QCOMPARE(launch.role(), role);
    QTRY_COMPARE(owner.received(), received);
    QVERIFY(visibleTopLevels<AppWindow>().isEmpty());
}

// A launch while the name's owner is stopped or hung: it waits a moment, not
// QtDBus's 25 seconds, and then opens its window itself. The owner, serving
// the launch's offer once it runs again, answers a launch that has given up
// and left, which never confirms: it opens no second window.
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
    const QStringList connectionsBefore = connectionsOnTheBus();
    SessionInstance launch(&tovracalc::openRequestedWindow);

    QCOMPARE(launch.role(), SessionInstance::Role::Standalone);
    QVERIFY2(waited.elapsed() < 1500, qPrintable(QStringLiteral("waited %1 ms").arg(waited.elapsed())));
    // It has left the bus, with the connection it offered on.
    QTRY_COMPARE(connectionsOnTheBus(), connectionsBefore);
    QCOMPARE(sendFromAnotherClient(applicationCall(QStringLiteral("Activate"), {barrier})).type(),
             QDBusMessage::ReplyMessage);
    QTRY_VERIFY(owner.opened.contains(barrier));
    QCOMPARE(owner.opened, QList<QVariantMap>{barrier});
}

// A desktop asks for the window and opens none itself, however long it
// waits: the window still opens once the program gets to the request, for
// a caller that waited for the answer and gave up as for one that asked for
// no answer.
void SessionInstanceTest::anActivateOpensItsWindowOnceItsCallerHasGone()
{
    m_instance.reset();
    StandInOwner owner;
    QVERIFY(owner.claim());
    QList<QVariantMap> requests;

    for (const bool waitsForTheAnswer : {true, false}) {
        const QString name = waitsForTheAnswer ? QStringLiteral("waited") : QStringLiteral("asked for none");
        requests << startupId(QString(name).replace(u' ', u'-') + QStringLiteral("_TIME0"));
        QDBusConnection desktop = caller(name);
        const QDBusMessage call = applicationCall(QStringLiteral("Activate"), {requests.constLast()});
        if (waitsForTheAnswer) {
            // Gives up at once: the owner serves only from this process's
            // event loop, which does not run meanwhile.
            QCOMPARE(desktop.call(call, QDBus::Block, 1).type(), QDBusMessage::ErrorMessage);
        } else {
            QVERIFY(desktop.send(call));
        }
        QDBusConnection::disconnectFromBus(name);
    }

    QTRY_COMPARE(owner.opened, requests);
}

// However many callers offer windows and never confirm, what the program
// keeps for them stays within the bound; once a caller has left the bus,
// its offer makes room for a new one.
void SessionInstanceTest::boundsTheOffersWaitingForTheirConfirmation()
{
    m_instance.reset();
    StandInOwner owner;
    QVERIFY(owner.claim());
    QStringList callers;
    for (int index = 0; index <= tovracalc::WindowRequests::maxOffers; ++index) {
        callers << QStringLiteral("offering %1").arg(index);
    }
    const QString late = callers.takeLast();
    const auto offerFrom = [](const QString &name) {
        return sendFromAnotherClient(handOverCall(QStringLiteral("Offer"), {QVariantMap()}), name);
    };

    for (const QString &name : std::as_const(callers)) {
        QCOMPARE(offerFrom(name).type(), QDBusMessage::ReplyMessage);
    }
    QCOMPARE(offerFrom(late).errorName(), QLatin1String(tovracalc::busyError));
    QDBusConnection::disconnectFromBus(callers.constFirst());
    QTRY_COMPARE(offerFrom(late).type(), QDBusMessage::ReplyMessage);

    QVERIFY(caller(late).send(handOverCall(QStringLiteral("Confirm"))));
    QTRY_COMPARE(owner.opened.size(), 1);
    for (const QString &name : std::as_const(callers) + QStringList{late}) {
        QDBusConnection::disconnectFromBus(name);
    }
}

void SessionInstanceTest::aProcessTheBusStartedLeavesItsRequestToTheOwner_data()
{
    QTest::addColumn<bool>("owned");
    QTest::addColumn<SessionInstance::Role>("role");
    QTest::newRow("the name has an owner") << true << SessionInstance::Role::HandedOver;
    QTest::newRow("the name is free") << false << SessionInstance::Role::Instance;
}

// The bus started the process to deliver a request; should another
// connection own the name by then, the bus gives the request to that one,
// and a window offered besides would be a second.
void SessionInstanceTest::aProcessTheBusStartedLeavesItsRequestToTheOwner()
{
    QFETCH(bool, owned);
    QFETCH(SessionInstance::Role, role);
    m_instance.reset();
    StandInOwner owner;
    QVERIFY(!owned || owner.claim());

    const SessionInstance started(&tovracalc::openRequestedWindow, true);

    QCOMPARE(started.role(), role);
    if (owned) {
        QCOMPARE(sendFromAnotherClient(applicationCall(QStringLiteral("Activate"), {barrier})).type(),
                 QDBusMessage::ReplyMessage);
        QTRY_VERIFY(owner.opened.contains(barrier));
        QCOMPARE(owner.opened, QList<QVariantMap>{barrier});
    }
}

QTEST_MAIN(SessionInstanceTest)
#include "session_instance_test.moc"
