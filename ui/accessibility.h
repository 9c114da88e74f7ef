// What screen readers see of the view's own widgets beyond Qt's stock
// interfaces: the heading as a heading, the result box as read-only text that
// can be reached and read, and a spoken announcement of each new result.
#pragma once

#include <QLabel>

namespace tovracalc {

// A QLabel that screen readers present as the view's heading.
class Heading : public QLabel
{
    Q_OBJECT

public:
    explicit Heading(const QString &text, QWidget *parent = nullptr);
};

// Lets Qt build the interfaces of Heading and ResultBox; safe to call again.
void installAccessibleInterfaces();

// Has screen readers say text at once, wherever the keyboard focus is. about
// is the widget the text belongs to.
void announce(QWidget *about, const QString &text);

} // namespace tovracalc
