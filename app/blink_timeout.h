// Stops the text cursor blinking after a while without input, as GTK
// desktops do (gtk-cursor-blink-timeout): a window left open with the amount
// field focused then costs no CPU at all. The next key or click restarts it.
#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

namespace tovracalc {

class BlinkTimeout : public QObject
{
    Q_OBJECT

public:
    // Watches the application's input; parented to it by the caller.
    explicit BlinkTimeout(std::chrono::milliseconds timeout, QObject *parent = nullptr);

    static constexpr std::chrono::seconds desktopTimeout{10};

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void stopBlinking();

    QTimer m_timer;
    int m_flashTime; // the desktop's blink period; 0 means no blinking
};

} // namespace tovracalc
