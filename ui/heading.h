// The view's heading: a QLabel that screen readers present as a heading
// (accessible_widgets.h).
#pragma once

#include <QLabel>

namespace tovracalc {

class Heading : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;
};

} // namespace tovracalc
