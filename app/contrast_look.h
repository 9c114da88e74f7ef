// The windows' palette as the desktop's contrast request has it: a
// high-contrast one made of the desktop's palette while asked, unless that
// already is one, and the desktop's own once no longer asked.
#pragma once

#include <QObject>
#include <QPalette>

namespace tovracalc {

class ContrastLook : public QObject
{
    Q_OBJECT

public:
    // Watches the application for changes of the desktop's palette.
    explicit ContrastLook(QObject *parent = nullptr);

    // The windows follow once the events in hand are handled, so that a burst
    // of requests costs one change of palette, to the newest.
    void follow(bool asked);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Which palette the widgets have.
    enum class Shown {
        Application, // the application's, as Qt and the platform theme give it
        High,        // m_high, set here
        Desktop,     // m_desktop, set here
    };

    void schedule();
    void apply();
    void showHigh(const QPalette &desktop);
    void showDesktop(const QPalette &desktop);
    void setForEveryWidget(const QPalette &palette);

    bool m_asked = false;
    bool m_scheduled = false;
    bool m_setting = false;
    Shown m_shown = Shown::Application;
    // Held from one switch to the next, so that every widget gets the very
    // same palette each time it is set.
    QPalette m_high;
    QPalette m_desktop;
};

} // namespace tovracalc
