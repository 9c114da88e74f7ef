#include "app/launch_token.h"

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>

namespace tovracalc {

bool isWellFormedLaunchToken(QByteArrayView token)
{
    return !token.empty() && token.size() <= maxLaunchTokenLength &&
           std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c <= '~'; });
}

void dropMalformedLaunchTokens()
{
    for (const char *name : {"DESKTOP_STARTUP_ID", "XDG_ACTIVATION_TOKEN"}) {
        const QByteArray token = qgetenv(name);
        if (!token.isEmpty() && !isWellFormedLaunchToken(token)) {
            qWarning("tovracalc: ignoring %s: not up to %lld bytes of printable ASCII", name,
                     static_cast<long long>(maxLaunchTokenLength));
            qunsetenv(name);
        }
    }
}

} // namespace tovracalc
