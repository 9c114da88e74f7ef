// Drives a ContentView as a person would: keys, clicks and the notices that open.
#pragma once

#include "ui/content_view.h"
#include "ui/section.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <type_traits>

namespace tovracalc::testing {

// A view on screen at the window's size, as the application shows it.
struct ShownView
{
    ContentView view;

    ShownView()
    {
        view.resize(400, 500);
        view.show();
    }
};

// The view's child of that type and name. A missing one fails the running
// test with one line naming it, and a hidden stand-in of the type takes its
// place inside the view: the test then stops at its next check instead of
// crashing, and the test functions after it still run.
template<typename Widget>
Widget *child(const QWidget &view, const char *name)
{
    const QString objectName = QString::fromLatin1(name);
    if (auto *widget = view.findChild<Widget *>(objectName)) {
        return widget;
    }
    QTest::qFail(qPrintable(QStringLiteral("no child widget named ") + objectName), __FILE__, __LINE__);
    if constexpr (std::is_constructible_v<Widget, QWidget *>) {
        auto *standIn = new Widget(const_cast<QWidget *>(&view));
        standIn->setObjectName(objectName);
        return standIn;
    } else {
        return nullptr;
    }
}

inline QLineEdit *amountEdit(const QWidget &view)
{
    return child<QLineEdit>(view, "amountEdit");
}

inline QComboBox *plugPicker(const QWidget &view)
{
    return child<QComboBox>(view, "plugPicker");
}

inline QPushButton *calculateButton(const QWidget &view)
{
    return child<QPushButton>(view, "calculateButton");
}

inline QPushButton *aboutButton(const QWidget &view)
{
    return child<QPushButton>(view, "aboutButton");
}

inline QString resultText(const QWidget &view)
{
    return child<QLabel>(view, "resultBox")->text();
}

// Clears the field and types text into it.
inline void typeAmount(const QWidget &view, const QString &text)
{
    QLineEdit *edit = amountEdit(view);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    // keyClicks only knows Latin-1; a key event per character types anything.
    for (const uint codePoint : text.toUcs4()) {
        const QString character = QString::fromUcs4(reinterpret_cast<const char32_t *>(&codePoint), 1);
        QTest::sendKeyEvent(QTest::Press, edit, Qt::Key_unknown, character, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, edit, Qt::Key_unknown, character, Qt::NoModifier);
    }
}

// Moves the picker with Up and Down until it shows name; false if it never does.
inline bool pickWithKeyboard(const QWidget &view, const QString &name)
{
    QComboBox *picker = plugPicker(view);
    picker->setFocus();
    const int target = picker->findText(name);
    if (target < 0) {
        return false;
    }
    while (picker->currentIndex() != target) {
        QTest::keyClick(picker, picker->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    }
    return picker->currentText() == name;
}

// The widget's rectangle in the coordinates of one of its ancestors.
inline QRect rectIn(const QWidget &ancestor, const QWidget *widget)
{
    return {widget->mapTo(&ancestor, QPoint(0, 0)), widget->size()};
}

// A section's box, behind its control, in an ancestor's coordinates.
inline QRect boxIn(const QWidget &ancestor, const Section *section)
{
    return {section->mapTo(&ancestor, section->boxRect().topLeft()), section->boxRect().size()};
}

inline bool nearColor(const QColor &actual, const QColor &expected, int tolerance = 2)
{
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

inline void click(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// The notice on screen, if any.
inline QMessageBox *openNotice()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(window);
        if (box != nullptr && box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

// The notices open over one window, or over the view it holds.
inline QList<QMessageBox *> noticesOf(const QWidget &view)
{
    QList<QMessageBox *> open;
    for (QMessageBox *box : view.findChildren<QMessageBox *>()) {
        if (box->isVisible()) {
            open << box;
        }
    }
    return open;
}

// Clicks the button the way the platform delivers a click, through its
// window: a window blocked by a notice does not get it.
inline void clickThroughWindow(QAbstractButton *button)
{
    QWidget *window = button->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      button->mapTo(window, button->rect().center()));
}

// Presses a key the way the platform delivers it: to the window, made the
// active one first as a person's click would (shortcuts act only in the
// active window), and on to its focus widget.
inline void keyThroughWindow(QWidget &window, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    window.activateWindow();
    QCoreApplication::processEvents();
    QTest::keyClick(window.windowHandle(), key, modifiers);
}

// The shown top-level widgets of that type, in the order Qt lists them.
template<typename Window>
QList<Window *> visibleTopLevels()
{
    QList<Window *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<Window *>(widget); window != nullptr && window->isVisible()) {
            windows << window;
        }
    }
    return windows;
}

inline QStringList openNoticeTitles()
{
    QStringList titles;
    for (const QMessageBox *box : visibleTopLevels<QMessageBox>()) {
        titles << box->text();
    }
    return titles;
}

// Presses the notice's one button, which must read "OK"; false, with the
// reason logged, when there is no such notice. Callers QVERIFY it.
inline bool pressOk(QMessageBox *box)
{
    if (box == nullptr) {
        qWarning("no notice is open");
        return false;
    }
    if (box->buttons().size() != 1 || box->buttons().first()->text() != QStringLiteral("OK")) {
        qWarning("the notice has other buttons than one \"OK\"");
        return false;
    }
    click(box->buttons().first());
    return true;
}

// Presses About five times, answering each notice with "OK", and answers
// the unlock notice that follows; false when a notice was missing on the way.
inline bool unlockBrusk(const QWidget &view)
{
    for (int press = 0; press < 5; ++press) {
        click(aboutButton(view));
        if (!pressOk(openNotice())) {
            return false;
        }
    }
    return pressOk(openNotice()); // the unlock notice
}

} // namespace tovracalc::testing
