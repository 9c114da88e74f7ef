// The window's one view. It owns the calculator state; the widgets only show
// it. Each control writes the state through one action or binding and then
// refresh() brings every widget in line with the state, never the other way.
#pragma once

#include "model/content_state.h"
#include "ui/amount_field.h"

#include <QLinearGradient>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QRectF;
class QPushButton;

namespace tovracalc {

class CalculateButton;
class PlugPicker;
class Notice;
class ResultBox;

class ContentView : public QWidget
{
    Q_OBJECT

public:
    explicit ContentView(QWidget *parent = nullptr);

    // The most characters the amount field holds; an edit past it is refused.
    static constexpr int maxAmountLength = AmountField::maxLength;

    const ContentState &state() const;

signals:
    // A notice of this view has opened, a window of its own; it closes and
    // deletes itself once answered.
    void noticeOpened(QWidget *notice);

protected:
    void paintEvent(QPaintEvent *event) override;
    // Follows the palette into the high-contrast look and out of it.
    void changeEvent(QEvent *event) override;
    // Repaints the result box's focus ring when the box gains or loses focus.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QRectF resultRingArea() const;
    int defaultPadding() const;
    void createWidgets();
    void createLayout();
    void createConnections();
    void applyLook();

    void refresh();
    void refreshPicker();
    void refreshNotices();

    void calculate();
    static QString turnedRedNotice();
    void pickPlug(int row);
    Notice *openNotice(const QString &title, const QString &message, std::function<void(bool)> onClosed);

    ContentState m_state;
    const QLinearGradient m_appGradient;

    QLabel *m_heading = nullptr;
    AmountField *m_amountEdit = nullptr;
    PlugPicker *m_plugPicker = nullptr;
    CalculateButton *m_calculateButton = nullptr;
    ResultBox *m_resultBox = nullptr;
    QPushButton *m_aboutButton = nullptr;
    // The heading and the captions, drawn on the window's background.
    QList<QWidget *> m_textsOnBackground;
    // The notice on screen for each flag; null while its flag is false.
    QPointer<Notice> m_makerNotice;
    QPointer<Notice> m_unlockNotice;
};

} // namespace tovracalc
