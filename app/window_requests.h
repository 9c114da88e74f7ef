// What the running TovraCalc serves on the session bus, at one object:
// org.freedesktop.Application, as desktops call it to start or activate a
// program, and the hand-over by which a later launch of the program gives
// it that launch's window (the interface org.tovracalc.TovraCalc.HandOver,
// handOverInterface in app/session_instance.h).
//
// The hand-over is in two steps so that exactly one side opens the window,
// however late the answer comes. A launch offers its window (Offer) and
// waits a moment for the answer; only if the answer reaches it in time does
// it confirm (Confirm) and end, and only a confirmed offer opens a window
// here. A launch that gave up opens its own window and never confirms.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QHash>
#include <QObject>
#include <QVariantMap>

#include <functional>
#include <memory>

class QEventLoopLocker;

namespace tovracalc {

// The error a request gets once the running program has started to quit.
inline constexpr char quittingError[] = "org.tovracalc.TovraCalc.Error.Quitting";
// The error an offer gets while too many are waiting for their confirmation.
inline constexpr char busyError[] = "org.tovracalc.TovraCalc.Error.Busy";

// Opens one window for a request, with the launcher's platform-data.
using WindowOpener = std::function<void(const QVariantMap &platformData)>;

class WindowRequests : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.tovracalc.TovraCalc.HandOver")

public:
    // What of the object the bus sees: the hand-over as its own slots,
    // org.freedesktop.Application through an adaptor it makes.
    static constexpr QDBusConnection::RegisterOptions exported =
        QDBusConnection::ExportAdaptors | QDBusConnection::ExportScriptableSlots;

    // Offers waiting for their confirmation, at most: each is a launch
    // between its answer and its confirmation, a moment, or one that left
    // without confirming.
    static constexpr int maxOffers = 256;

    WindowRequests(QDBusConnection bus, WindowOpener openWindow);
    ~WindowRequests() override;

    // From now on every request is refused: the program is quitting, and a
    // caller is to start a TovraCalc of its own. An offer answered before
    // is still opened once confirmed.
    void close();

    // Forgets the offers not yet confirmed; before the application object goes.
    void dropOffers();

    // A window, answered before it is made.
    void open(const QVariantMap &platformData, const QDBusMessage &message);
    void refuse(const QDBusMessage &message, const QString &error, const QString &why) const;

public slots:
    // Answered with no value while the program takes windows.
    Q_SCRIPTABLE void Offer(const QVariantMap &platformData, const QDBusMessage &message);
    // Opens the window of the caller's answered offer, if it has one.
    Q_SCRIPTABLE void Confirm(const QDBusMessage &message);

private:
    struct WaitingOffer
    {
        QVariantMap launchTokens;
        // Keeps the program from quitting while the confirmation may be on
        // its way, which is a moment; let go after a second.
        std::shared_ptr<QEventLoopLocker> keepAlive;
    };

    bool makeRoomForAnOffer();

    QDBusConnection m_bus;
    WindowOpener m_openWindow;
    bool m_closed = false;
    QHash<QString, WaitingOffer> m_offers; // by the caller's unique name
};

} // namespace tovracalc
