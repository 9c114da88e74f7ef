#include "ui/accessible_widgets.h"

#include "ui/accessible_amount.h"
#include "ui/accessible_plug_list.h"
#include "ui/amount_field.h"
#include "ui/heading.h"
#include "ui/plug_picker.h"
#include "ui/result_box.h"
#include "ui/text_range.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>

#include <mutex>

namespace tovracalc {

namespace {

class HeadingInterface : public QAccessibleWidget
{
public:
    explicit HeadingInterface(QLabel *label) : QAccessibleWidget(label, QAccessible::Heading)
    {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return static_cast<const QLabel *>(widget())->text();
        }
        return QAccessibleWidget::text(kind);
    }
};

// A widget whose shown text a screen reader can read but not change: nothing
// is ever selected and the caret rests at the start.
class ReadOnlyTextWidget : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    using QAccessibleWidget::QAccessibleWidget;
    using QAccessibleWidget::text;

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface *>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QRect characterRect(int) const override
    {
        return rect();
    }

    QString text(int startOffset, int endOffset) const override
    {
        const QString shown = shownText();
        const auto [from, to] = clampedRange(startOffset, endOffset, static_cast<int>(shown.size()));
        return shown.mid(from, to - from);
    }
    int characterCount() const override
    {
        return static_cast<int>(shownText().size());
    }
    void selection(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = 0;
    }
    int selectionCount() const override
    {
        return 0;
    }
    void addSelection(int, int) override
    {}
    void removeSelection(int) override
    {}
    void setSelection(int, int, int) override
    {}
    int cursorPosition() const override
    {
        return 0;
    }
    void setCursorPosition(int) override
    {}
    int offsetAtPoint(const QPoint &) const override
    {
        return -1;
    }
    void scrollToSubstring(int, int) override
    {}
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

protected:
    virtual QString shownText() const = 0;
};

// The result as text that cannot be edited. Its name stays "Real Amount" and
// its text is the result, so a screen reader says each once. Its description
// says when there is no result yet, and is empty otherwise: it would only
// repeat the result (Qt would take the tooltip).
class ResultBoxInterface : public ReadOnlyTextWidget
{
public:
    explicit ResultBoxInterface(ResultBox *box) : ReadOnlyTextWidget(box, QAccessible::EditableText)
    {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        switch (kind) {
        case QAccessible::Value:
            return shownText();
        case QAccessible::Description:
            //: What a screen reader says of the result box before the first result.
            return shownText().isEmpty() ? ResultBox::tr("empty") : QString();
        default:
            return QAccessibleWidget::text(kind);
        }
    }
    using ReadOnlyTextWidget::text;

protected:
    QString shownText() const override
    {
        return static_cast<const ResultBox *>(widget())->text();
    }
};

// The picker, whose current supplier is also its text: Orca 43 reads a closed
// combo box's value from its text when the toolkit offers no selection
// interface, and Qt 6.4's bridge offers none. Its caption names it through
// the label relation alone: Orca 48 takes a combo box's value from the one
// selected item of its list, and failing that from its name before its
// text, so with a name it could say the caption for the supplier. Its one
// child is the list of suppliers, as in Qt's own combo box, so a client that
// walks the tree finds the choices.
class PlugPickerInterface : public ReadOnlyTextWidget
{
public:
    explicit PlugPickerInterface(PlugPicker *picker) : ReadOnlyTextWidget(picker, QAccessible::ComboBox)
    {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expanded = picker()->list()->isVisible();
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        switch (kind) {
        case QAccessible::Value:
            return shownText();
        case QAccessible::Name:
            return widget()->accessibleName();
        default:
            return QAccessibleWidget::text(kind);
        }
    }
    using ReadOnlyTextWidget::text;

    int childCount() const override
    {
        return 1;
    }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(picker()->list()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child != nullptr && child->object() == picker()->list() ? 0 : -1;
    }
    QAccessibleInterface *childAt(int, int) const override
    {
        return nullptr;
    }

    QStringList actionNames() const override
    {
        return QAccessibleWidget::actionNames() << showMenuAction();
    }

    void doAction(const QString &action) override
    {
        if (action == showMenuAction()) {
            picker()->showPopup();
        } else {
            QAccessibleWidget::doAction(action);
        }
    }

protected:
    QString shownText() const override
    {
        return picker()->currentText();
    }

private:
    PlugPicker *picker() const
    {
        return static_cast<PlugPicker *>(widget());
    }
};

QAccessibleInterface *makeInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String(ResultBox::staticMetaObject.className())) {
        return new ResultBoxInterface(static_cast<ResultBox *>(object));
    }
    if (className == QLatin1String(PlugPicker::staticMetaObject.className())) {
        return new PlugPickerInterface(static_cast<PlugPicker *>(object));
    }
    if (className == QLatin1String(Heading::staticMetaObject.className())) {
        return new HeadingInterface(static_cast<Heading *>(object));
    }
    if (className == QLatin1String(AmountField::staticMetaObject.className())) {
        return makeAmountFieldInterface(static_cast<AmountField *>(object));
    }
    // The list a combo box makes for its popup is of a class Qt keeps to itself.
    if (className == QLatin1String("QComboBoxListView")) {
        return makePlugListInterface(object);
    }
    return nullptr;
}

} // namespace

void installAccessibleInterfaces()
{
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(&makeInterface); });
}

} // namespace tovracalc
