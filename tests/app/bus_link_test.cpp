// A launch's own link to the session bus, against the private session's real
// bus and against stand-in servers that listen where a bus would and answer
// as no bus does: it is connected only to a bus that authenticates it and
// answers Hello, tells silence from garbage, never waits past its deadline
// nor for a server that has already answered wrong, and never uses an
// address entry that is not a local socket.
#include "app/bus_link.h"

#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using tovracalc::BusLink;
using State = BusLink::State;
using Clock = std::chrono::steady_clock;

Q_DECLARE_METATYPE(BusLink::State)

namespace {

// The time the link is given in each case.
constexpr std::chrono::milliseconds allowed{1000};

// A D-Bus answer, written by hand in either byte order: a method return
// (with a text, as the unique name Hello gives) or an error.
class Answer
{
public:
    Answer(bool bigEndian, bool error, std::uint32_t replySerial) : m_bigEndian(bigEndian)
    {
        m_bytes = std::string{bigEndian ? 'B' : 'l', error ? '\x03' : '\x02', '\0', '\x01'};
        number(0); // the body's length, written below
        number(7);
        number(0); // the header fields' length, written below
        field('\x05', 'u');
        number(replySerial);
        field('\x07', 's');
        text("org.freedesktop.DBus");
        if (error) {
            field('\x04', 's');
            text("org.freedesktop.DBus.Error.AccessDenied");
        } else {
            field('\x08', 'g');
            m_bytes += std::string("\x01s\0", 3);
        }
        const std::size_t fieldsLength = m_bytes.size() - 16;
        align(8);
        const std::size_t bodyStart = m_bytes.size();
        if (!error) {
            text(":1.1");
        }
        patch(4, m_bytes.size() - bodyStart);
        patch(12, fieldsLength);
    }

    operator std::string() const
    {
        return m_bytes;
    }

private:
    void align(std::size_t to)
    {
        m_bytes.resize((m_bytes.size() + to - 1) / to * to, '\0');
    }

    std::string encoded(std::uint32_t value) const
    {
        std::string bytes;
        for (int index = 0; index < 4; ++index) {
            const int shift = m_bigEndian ? 8 * (3 - index) : 8 * index;
            bytes += static_cast<char>((value >> shift) & 0xFF);
        }
        return bytes;
    }

    void number(std::uint32_t value)
    {
        align(4);
        m_bytes += encoded(value);
    }

    void patch(std::size_t at, std::size_t value)
    {
        m_bytes.replace(at, 4, encoded(static_cast<std::uint32_t>(value)));
    }

    void text(const std::string &value)
    {
        number(static_cast<std::uint32_t>(value.size()));
        m_bytes += value;
        m_bytes += '\0';
    }

    void field(char code, char type)
    {
        align(8);
        m_bytes += std::string{code, '\x01', type, '\0'};
    }

    bool m_bigEndian;
    std::string m_bytes;
};

const std::string accepted = "OK 0123456789abcdef0123456789ABCDEF\r\n";

// What a stand-in server does once a client has connected: for each step,
// waits until the client has sent the marker (counted from where the last
// one ended), then writes the reply. With no step it hangs up at once;
// after the last it holds the connection open, saying nothing more.
struct Step
{
    std::string marker;
    std::string reply;
};
using Script = std::vector<Step>;

class StandInServer
{
public:
    StandInServer(const std::string &name, bool abstract, Script script) : m_script(std::move(script))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::size_t start = abstract ? 1 : 0;
        name.copy(address.sun_path + start, sizeof address.sun_path - start - 1);
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + start + name.size() +
                                                   (abstract ? 0 : 1));
        m_listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        m_ready = ::bind(m_listening, reinterpret_cast<const sockaddr *>(&address), length) == 0 &&
                  ::listen(m_listening, 4) == 0;
        m_thread = std::thread([this] { serve(); });
    }

    ~StandInServer()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_listening);
    }

    StandInServer(const StandInServer &) = delete;
    StandInServer &operator=(const StandInServer &) = delete;

    bool ready() const
    {
        return m_ready;
    }

private:
    // Polls briefly, so that the server ends soon once told to.
    bool readable(int socket) const
    {
        pollfd watched{socket, POLLIN, 0};
        while (!m_stop) {
            if (::poll(&watched, 1, 20) > 0) {
                return true;
            }
        }
        return false;
    }

    void serve()
    {
        if (!m_ready || !readable(m_listening)) {
            return;
        }
        const int client = ::accept4(m_listening, nullptr, nullptr, SOCK_CLOEXEC);
        std::string heard;
        std::size_t from = 0;
        for (const Step &step : m_script) {
            std::size_t found = std::string::npos;
            while ((found = heard.find(step.marker, from)) == std::string::npos && readable(client)) {
                char chunk[4096];
                const ssize_t got = ::recv(client, chunk, sizeof chunk, 0);
                if (got <= 0) {
                    break;
                }
                heard.append(chunk, static_cast<std::size_t>(got));
            }
            if (found == std::string::npos) {
                break;
            }
            from = found + step.marker.size();
            if (::send(client, step.reply.data(), step.reply.size(), MSG_NOSIGNAL) < 0) {
                break;
            }
        }
        if (!m_script.empty()) {
            while (readable(client)) {
                char chunk[4096];
                if (::recv(client, chunk, sizeof chunk, 0) <= 0) {
                    break;
                }
            }
        }
        ::close(client);
    }

    Script m_script;
    int m_listening = -1;
    bool m_ready = false;
    std::atomic<bool> m_stop = false;
    std::thread m_thread;
};

} // namespace

Q_DECLARE_METATYPE(Script)

class BusLinkTest : public QObject
{
    Q_OBJECT

private slots:
    void reachesOnlyALocalSocketThatAnswersAsABus_data();
    void reachesOnlyALocalSocketThatAnswersAsABus();
    void tellsABusFromWhatMerelyListens_data();
    void tellsABusFromWhatMerelyListens();
};

void BusLinkTest::reachesOnlyALocalSocketThatAnswersAsABus_data()
{
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<State>("state");
    QTest::addColumn<QByteArray>("entry"); // connected to
    QTest::newRow("the session's bus") << bus << State::Connected << bus;
    QTest::newRow("no address") << QByteArray() << State::Absent << QByteArray();
    QTest::newRow("a socket nobody listens at")
        << QByteArray("unix:path=/nonexistent/bus") << State::Absent << QByteArray();
    QTest::newRow("past one nobody listens at, the next")
        << "unix:path=/nonexistent/bus;" + bus << State::Connected << bus;
    // Each would start a bus, or read and write files under HOME.
    QTest::newRow("autolaunch") << QByteArray("autolaunch:") << State::Absent << QByteArray();
    QTest::newRow("never past an autolaunch") << "autolaunch:;" + bus << State::Absent << QByteArray();
    QTest::newRow("a bus over TCP") << QByteArray("tcp:host=localhost,port=1") << State::Absent
                                    << QByteArray();
    QTest::newRow("a socket named twice")
        << "unix:path=/nonexistent/bus," + bus.mid(5) << State::Absent << QByteArray();
}

void BusLinkTest::reachesOnlyALocalSocketThatAnswersAsABus()
{
    QFETCH(QByteArray, address);
    QFETCH(State, state);
    QFETCH(QByteArray, entry);
    QVERIFY2(address.isEmpty() || !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"),
             "run the test in a private session");

    const BusLink link(address.toStdString(), Clock::now() + allowed);

    QCOMPARE(link.state(), state);
    QCOMPARE(QByteArray::fromStdString(link.entry()), entry);
}

void BusLinkTest::tellsABusFromWhatMerelyListens_data()
{
    QTest::addColumn<Script>("script");
    QTest::addColumn<State>("state");
    const Step authentication{"\r\n", accepted};
    const auto toHello = [](const std::string &reply) { return Step{"BEGIN\r\n", reply}; };
    QTest::newRow("a bus, in either byte order")
        << Script{authentication, toHello(Answer(true, false, 1))} << State::Connected;
    QTest::newRow("silent from the start") << Script{{"\r\n", ""}} << State::Silent;
    QTest::newRow("silent after the authentication") << Script{authentication} << State::Silent;
    QTest::newRow("hangs up") << Script{} << State::Garbled;
    QTest::newRow("another protocol's answer")
        << Script{{"\r\n", "HTTP/1.1 400 Bad Request\r\n"}} << State::Garbled;
    QTest::newRow("bytes that never end a line")
        << Script{{"\r\n", std::string(4096, 'x')}} << State::Garbled;
    QTest::newRow("refuses the user") << Script{{"\r\n", "REJECTED EXTERNAL\r\n"}} << State::Garbled;
    QTest::newRow("garbage after the authentication")
        << Script{authentication, toHello(std::string(64, '\xFF'))} << State::Garbled;
    QTest::newRow("a message longer than any answer")
        << Script{authentication,
                  toHello(std::string("l\x02\x00\x01\xFF\xFF\xFF\x00\x01\x00\x00\x00\x00\x00\x00\x00", 16))}
        << State::Garbled;
    QTest::newRow("refuses Hello") << Script{authentication, toHello(Answer(false, true, 1))}
                                   << State::Garbled;
    QTest::newRow("answers a call never made")
        << Script{authentication, toHello(Answer(false, false, 9))} << State::Silent;
}

// Each server listens twice, at a path (with a blank, which the address
// escapes) and at an abstract name.
void BusLinkTest::tellsABusFromWhatMerelyListens()
{
    QFETCH(Script, script);
    QFETCH(State, state);
    const QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("stand in")).toStdString();
    const std::string abstract = "tovracalc-stand-in-" + std::to_string(::getpid());

    for (const bool atAbstractName : {false, true}) {
        const StandInServer server(atAbstractName ? abstract : path, atAbstractName, script);
        QVERIFY(server.ready());
        const std::string address =
            atAbstractName ? "unix:abstract=" + abstract : tovracalc::localSocketAddress(path);
        const auto started = Clock::now();

        const BusLink link(address, started + allowed);

        const auto took = Clock::now() - started;
        QCOMPARE(link.state(), state);
        const std::chrono::milliseconds slack{500};
        QVERIFY2(state == State::Silent ? took >= allowed && took < allowed + slack : took < allowed,
                 qPrintable(QStringLiteral("took %1 ms")
                                .arg(std::chrono::duration_cast<std::chrono::milliseconds>(took).count())));
    }
}

QTEST_GUILESS_MAIN(BusLinkTest)
#include "bus_link_test.moc"
