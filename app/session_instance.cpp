#include "app/session_instance.h"

#include "app/bus_link.h"
#include "app/launch_token.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace tovracalc {

namespace {

using Clock = std::chrono::steady_clock;

// Each round either takes the name or has its owner take the window; a
// round fails only when the owner quits between the two, and the next then
// finds the name free.
constexpr int claimRounds = 3;

// Long enough for the bus to deliver the request that started the process.
constexpr std::chrono::seconds requestWait{10};

const QString daemonName = QStringLiteral("org.freedesktop.DBus");

// RequestName's flag and answers.
constexpr quint32 doNotQueue = 4;
constexpr quint32 primaryOwner = 1;
constexpr quint32 nameExists = 3;

// What libdbus itself would connect to: the address given, or else the
// user's socket "bus" in the runtime folder. Without either it would start
// a bus of its own (dbus-launch, where dbus-x11 is installed), which
// outlives the program and writes under ~/.dbus.
std::string sessionBusAddress()
{
    if (const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS"); !address.isEmpty()) {
        return address.toStdString();
    }
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) {
        return {};
    }
    const std::string path = runtime.toStdString() + "/bus";
    struct stat found = {};
    if (::stat(path.c_str(), &found) != 0 || !S_ISSOCK(found.st_mode) || found.st_uid != ::getuid()) {
        return {};
    }
    return localSocketAddress(path);
}

// Keeps every library in the process (Qt's accessibility bridge among them)
// off an address that has no usable bus: one that names no bus makes
// libdbus fail at once, rather than start a bus or wait for ever.
void keepOffTheBus(BusLink::State state)
{
    if (state == BusLink::State::Silent) {
        qWarning("tovracalc: the session bus did not answer within %lld ms; this window opens in a program "
                 "of its own, off the bus",
                 static_cast<long long>(busTimeout.count()));
    } else if (state == BusLink::State::Garbled) {
        qWarning("tovracalc: what listens at the session bus's address does not answer as a D-Bus server; "
                 "this window opens in a program of its own, off the bus");
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null");
}

enum class Answer {
    Opened,    // the owner took the window
    OwnerGone, // nobody owns the name any more, or its owner is quitting
    None,      // the owner did not answer in time, or did not take the window
};

void sayItOpensAlone(const char *because)
{
    qWarning("tovracalc: the TovraCalc already running %s; this window opens in a program of its own",
             because);
}

// The bus answers NoReply for an owner that left it with the offer
// unanswered, as a program does that ends or crashes: it opened no window,
// as it opens one only once confirmed.
Answer classifyError(const wire::Header &answer)
{
    const std::string &error = answer.errorName;
    const bool ownerLeft =
        error == "org.freedesktop.DBus.Error.NoReply" && answer.sender == daemonName.toStdString();
    if (error == "org.freedesktop.DBus.Error.ServiceUnknown" ||
        error == "org.freedesktop.DBus.Error.NameHasNoOwner" || error == quittingError || ownerLeft) {
        return Answer::OwnerGone;
    }
    sayItOpensAlone(("refused the window (" + error + ")").c_str());
    return Answer::None;
}

// The launcher's activation token, as the platform-data of the offer:
// XDG_ACTIVATION_TOKEN as activation-token (Wayland), DESKTOP_STARTUP_ID
// as desktop-startup-id (X11).
wire::TextDictionary launcherTokens()
{
    wire::TextDictionary tokens;
    if (const QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN"); isWellFormedLaunchToken(token)) {
        tokens.emplace_back("activation-token", token.toStdString());
    }
    if (const QByteArray startupId = qgetenv("DESKTOP_STARTUP_ID"); isWellFormedLaunchToken(startupId)) {
        tokens.emplace_back("desktop-startup-id", startupId.toStdString());
    }
    return tokens;
}

wire::MethodCall handOverCall(std::string_view destination, std::string_view member, std::uint8_t flags)
{
    return {
        destination, busPath, handOverInterface, member, static_cast<std::uint8_t>(flags | wire::noAutoStart),
        std::nullopt};
}

// Offers the window to the name's owner, and confirms only once the owner
// has answered in time with the answer an offer takes: then, and only then,
// the owner opens it. The confirmation goes to the connection that
// answered, which may give the name up meanwhile as its last window
// closes. A name without an owner is this launch's to take, not the bus's
// to start.
Answer offerWindow(BusLink &link)
{
    wire::MethodCall offer = handOverCall(busName, "Offer", 0);
    offer.dictionary = launcherTokens();
    const std::optional<wire::Header> answer = link.call(offer, Clock::now() + handOverTimeout);
    if (!answer) {
        sayItOpensAlone(("did not answer within " + std::to_string(handOverTimeout.count()) + " ms").c_str());
        return Answer::None;
    }
    if (answer->type == wire::MessageType::Error) {
        return classifyError(*answer);
    }
    if (!answer->signature.empty()) {
        sayItOpensAlone(("answered with \"" + answer->signature + "\", not by taking the window").c_str());
        return Answer::None;
    }
    if (answer->sender.empty() || !link.send(handOverCall(answer->sender, "Confirm", wire::noReplyExpected),
                                             Clock::now() + handOverTimeout)) {
        sayItOpensAlone("could not be told to open the window");
        return Answer::None;
    }
    return Answer::Opened;
}

} // namespace

void endUnlessAWindowOpens()
{
    QTimer::singleShot(requestWait, qApp, [] {
        const QWidgetList windows = QApplication::topLevelWidgets();
        if (std::none_of(windows.begin(), windows.end(),
                         [](const QWidget *window) { return window->isVisible(); })) {
            QCoreApplication::quit();
        }
    });
}

SessionInstance::SessionInstance(WindowOpener openWindow, bool startedByBus)
    : m_bus(QString()), m_openWindow(std::move(openWindow))
{
    m_role = claim(startedByBus);
}

SessionInstance::~SessionInstance()
{
    release();
    stopServing();
}

SessionInstance::Role SessionInstance::role() const
{
    return m_role;
}

const QDBusConnection &SessionInstance::bus() const
{
    return m_bus;
}

// The launch's own link finds out whether there is a bus to use at all, and
// carries the offer; the name is taken on Qt's shared connection, which the
// running program serves on. The link closes as this returns: a launch that
// stays on its own leaves the bus with it, and a hand-over ends having
// connected to nothing else.
SessionInstance::Role SessionInstance::claim(bool startedByBus)
{
    BusLink link(sessionBusAddress(), Clock::now() + busTimeout);
    if (link.state() != BusLink::State::Connected) {
        keepOffTheBus(link.state());
        return Role::Standalone;
    }
    // Every library in the process connects where the link did, and never
    // to an entry after it in the address.
    qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray::fromStdString(link.entry()));
    for (int round = 0; round < claimRounds; ++round) {
        if (!startedByBus) {
            switch (offerWindow(link)) {
            case Answer::Opened:
                return Role::HandedOver;
            case Answer::None:
                return Role::Standalone;
            case Answer::OwnerGone:
                break;
            }
        }
        switch (takeName()) {
        case NameClaim::Taken:
            return Role::Instance;
        case NameClaim::Owned:
            if (startedByBus) {
                return Role::HandedOver;
            }
            continue;
        case NameClaim::Failed:
            return standalone();
        }
    }
    return standalone();
}

SessionInstance::NameClaim SessionInstance::takeName()
{
    if (!m_requests) {
        m_bus = QDBusConnection::sessionBus();
        if (!m_bus.isConnected()) {
            return NameClaim::Failed;
        }
        m_requests = std::make_unique<WindowRequests>(m_bus, m_openWindow);
        // The object is there before the name, so a request that arrives the
        // moment the name is taken finds it.
        if (!m_bus.registerObject(QLatin1String(busPath), m_requests.get(), WindowRequests::exported)) {
            return NameClaim::Failed;
        }
    }
    QDBusMessage request = QDBusMessage::createMethodCall(daemonName, QStringLiteral("/org/freedesktop/DBus"),
                                                          daemonName, QStringLiteral("RequestName"));
    request << QLatin1String(busName) << doNotQueue;
    const QDBusMessage reply = m_bus.call(request, QDBus::Block, static_cast<int>(busTimeout.count()));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("u")) {
        return NameClaim::Failed;
    }
    const quint32 answer = reply.arguments().constFirst().toUInt();
    return answer == primaryOwner ? NameClaim::Taken
           : answer == nameExists ? NameClaim::Owned
                                  : NameClaim::Failed;
}

SessionInstance::Role SessionInstance::standalone()
{
    stopServing();
    return Role::Standalone;
}

void SessionInstance::stopServing()
{
    if (m_requests) {
        m_bus.unregisterObject(QLatin1String(busPath));
        m_requests.reset();
    }
}

// The object stays, so that a request that still reaches the process is
// refused as the program quits, and an offer answered before is still
// opened once confirmed.
void SessionInstance::release()
{
    if (m_role != Role::Instance) {
        return;
    }
    m_bus.unregisterService(QLatin1String(busName));
    m_requests->close();
    m_role = Role::Standalone;
}

void SessionInstance::releaseWhenQuitting(const QGuiApplication &application)
{
    if (!m_requests) {
        return;
    }
    QObject::connect(&application, &QGuiApplication::lastWindowClosed, m_requests.get(),
                     [this] { release(); });
    // What waits for a confirmation holds on to the application object.
    QObject::connect(&application, &QCoreApplication::aboutToQuit, m_requests.get(), [this] {
        release();
        m_requests->dropOffers();
    });
}

} // namespace tovracalc
