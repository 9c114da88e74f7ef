// A caption over its control. The caption and the control are siblings, so
// the caption names the control for screen readers; the section can also draw
// a padded, translucent rounded box behind the control, which the
// high-contrast look draws plain.
#pragma once

#include "ui/decorations.h"

#include <QColor>
#include <QWidget>

#include <optional>

class QLabel;

namespace tovracalc {

struct SectionBox
{
    int padding;
    QColor fill;
    std::optional<QColor> outline;
};

class Section : public QWidget
{
    Q_OBJECT

public:
    Section(QLabel *caption, QWidget *control, int spacing, std::optional<SectionBox> box = std::nullopt,
            QWidget *parent = nullptr);

    // The box behind the control, in this widget's coordinates; the control
    // itself when there is no box.
    QRect boxRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    // Repaints when the control gains or loses focus, to show the focus ring.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paintPlainBox(QPainter &painter, const QRectF &box) const;

    QWidget *m_control;
    std::optional<SectionBox> m_box;
};

} // namespace tovracalc
