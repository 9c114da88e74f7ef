#include "app/atspi_calls.h"

#include "ui/text_range.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QRect>

#include <array>

namespace tovracalc::atspi {

namespace {

struct Reading
{
    const char *interface;
    const char *function;
    const char *signature;
};

// What Qt's bridge reads of each call that has arguments, before it looks
// at them (AtSpiAdaptor's handlers in Qt's atspiadaptor.cpp, 6.4 to 6.8): a
// call lacking them had it read past the end of the message's arguments.
// Calls it takes no arguments for, or does not serve, read none.
constexpr std::array readings{
    Reading{"org.a11y.atspi.Accessible", "GetChildAtIndex", "i"},
    Reading{"org.a11y.atspi.Application", "SetId", "ssv"},
    Reading{"org.a11y.atspi.Component", "Contains", "iiu"},
    Reading{"org.a11y.atspi.Component", "GetAccessibleAtPoint", "iiu"},
    Reading{"org.a11y.atspi.Component", "GetExtents", "u"},
    Reading{"org.a11y.atspi.Component", "GetPosition", "u"},
    Reading{"org.a11y.atspi.Action", "DoAction", "i"},
    Reading{"org.a11y.atspi.Action", "GetName", "i"},
    Reading{"org.a11y.atspi.Action", "GetDescription", "i"},
    Reading{"org.a11y.atspi.Action", "GetKeyBinding", "i"},
    Reading{"org.a11y.atspi.Selection", "DeselectChild", "i"},
    Reading{"org.a11y.atspi.Selection", "DeselectSelectedChild", "i"},
    Reading{"org.a11y.atspi.Selection", "GetSelectedChild", "i"},
    Reading{"org.a11y.atspi.Selection", "IsChildSelected", "i"},
    Reading{"org.a11y.atspi.Selection", "SelectChild", "i"},
    Reading{textInterface, "AddSelection", "ii"},
    Reading{textInterface, "GetAttributeRun", "ib"},
    Reading{textInterface, "GetAttributeValue", "is"},
    Reading{textInterface, "GetAttributes", "i"},
    Reading{textInterface, "GetBoundedRanges", "iiiiuuu"},
    Reading{textInterface, "GetCharacterAtOffset", "i"},
    Reading{textInterface, "GetCharacterExtents", "iu"},
    Reading{textInterface, "GetOffsetAtPoint", "iiu"},
    Reading{textInterface, "GetRangeExtents", "iiu"},
    Reading{textInterface, "GetSelection", "i"},
    Reading{textInterface, "GetStringAtOffset", "iu"},
    Reading{textInterface, "GetText", "ii"},
    Reading{textInterface, "GetTextAfterOffset", "iu"},
    Reading{textInterface, "GetTextAtOffset", "iu"},
    Reading{textInterface, "GetTextBeforeOffset", "iu"},
    Reading{textInterface, "RemoveSelection", "i"},
    Reading{textInterface, "ScrollSubstringTo", "ii"},
    Reading{textInterface, "SetCaretOffset", "i"},
    Reading{textInterface, "SetSelection", "iii"},
    Reading{editableTextInterface, "CopyText", "ii"},
    Reading{editableTextInterface, "CutText", "ii"},
    Reading{editableTextInterface, "DeleteText", "ii"},
    Reading{editableTextInterface, "InsertText", "isi"},
    Reading{editableTextInterface, "PasteText", "i"},
    Reading{editableTextInterface, "SetTextContents", "s"},
    Reading{"org.a11y.atspi.Value", "SetCurrentValue", "ssv"},
    Reading{"org.a11y.atspi.Table", "AddColumnSelection", "i"},
    Reading{"org.a11y.atspi.Table", "AddRowSelection", "i"},
    Reading{"org.a11y.atspi.Table", "GetAccessibleAt", "ii"},
    Reading{"org.a11y.atspi.Table", "GetColumnAtIndex", "i"},
    Reading{"org.a11y.atspi.Table", "GetColumnDescription", "i"},
    Reading{"org.a11y.atspi.Table", "GetColumnExtentAt", "ii"},
    Reading{"org.a11y.atspi.Table", "GetColumnHeader", "i"},
    Reading{"org.a11y.atspi.Table", "GetIndexAt", "ii"},
    Reading{"org.a11y.atspi.Table", "GetRowAtIndex", "i"},
    Reading{"org.a11y.atspi.Table", "GetRowColumnExtentsAtIndex", "i"},
    Reading{"org.a11y.atspi.Table", "GetRowDescription", "i"},
    Reading{"org.a11y.atspi.Table", "GetRowExtentAt", "ii"},
    Reading{"org.a11y.atspi.Table", "GetRowHeader", "i"},
    Reading{"org.a11y.atspi.Table", "IsColumnSelected", "i"},
    Reading{"org.a11y.atspi.Table", "IsRowSelected", "i"},
    Reading{"org.a11y.atspi.Table", "IsSelected", "ii"},
    Reading{"org.a11y.atspi.Table", "RemoveColumnSelection", "i"},
    Reading{"org.a11y.atspi.Table", "RemoveRowSelection", "i"},
};

// The arguments the bridge reads of a call, as a D-Bus signature.
QLatin1String signatureRead(const Call &call)
{
    for (const Reading &reading : readings) {
        if (call.interface == QLatin1String(reading.interface) &&
            call.function == QLatin1String(reading.function)) {
            return QLatin1String(reading.signature);
        }
    }
    return {};
}

// The window a position in window coordinates counts from: the nearest of
// the object and those above it that is a window or a dialog, or a child of
// the application, as the bridge finds it.
QAccessibleInterface *windowOf(QAccessibleInterface *accessible)
{
    const QAccessibleInterface *application =
        QAccessible::queryAccessibleInterface(QCoreApplication::instance());
    while (accessible != nullptr && accessible->role() != QAccessible::Window &&
           accessible->role() != QAccessible::Dialog && accessible->parent() != application) {
        accessible = accessible->parent();
    }
    return accessible;
}

constexpr QLatin1String propertiesInterface("org.freedesktop.DBus.Properties");
constexpr QLatin1String objectsPath("/org/a11y/atspi/accessible/");

} // namespace

std::optional<Call> readableCall(const QDBusMessage &message)
{
    Call call{message.interface(), message.member()};
    const QString signature = message.signature();
    if (call.interface == propertiesInterface) {
        // The bridge takes the interface and the property's name from the
        // first two arguments of every Properties call.
        if (!signature.startsWith(QLatin1String("ss"))) {
            return std::nullopt;
        }
        const QList<QVariant> arguments = message.arguments();
        call = {arguments.at(0).toString(), call.function + arguments.at(1).toString()};
    }
    if (!signature.startsWith(signatureRead(call))) {
        return std::nullopt;
    }
    return call;
}

QAccessibleInterface *accessibleAt(const QString &path)
{
    if (path == objectsPath + QLatin1String("root")) {
        return QAccessible::queryAccessibleInterface(QCoreApplication::instance());
    }
    if (!path.startsWith(objectsPath)) {
        return nullptr;
    }
    bool isNumber = false;
    const QAccessible::Id id = path.mid(objectsPath.size()).toUInt(&isNumber);
    QAccessibleInterface *accessible = isNumber ? QAccessible::accessibleInterface(id) : nullptr;
    return accessible != nullptr && accessible->isValid() ? accessible : nullptr;
}

QString insertedText(const QString &text, int length)
{
    if (length < 0 || length >= text.size()) {
        return text;
    }
    const bool splitsPair = length > 0 && text[length - 1].isHighSurrogate() && text[length].isLowSurrogate();
    return text.left(splitsPair ? length - 1 : length);
}

std::optional<QRect> rangeExtents(QAccessibleInterface *accessible, int start, int end, uint coordType)
{
    if (coordType > 2) {
        return std::nullopt;
    }
    QAccessibleTextInterface *text = accessible->textInterface();
    const int count = text->characterCount();
    const auto [from, to] = clampedRange(start, end == -1 ? count : end, count);
    if (from == to) {
        return QRect(-1, -1, 0, 0);
    }
    QRect extents;
    if (const auto *measured = dynamic_cast<const RangeExtents *>(text)) {
        extents = measured->rangeRect(from, to);
    } else {
        for (int offset = from; offset < to; ++offset) {
            extents |= text->characterRect(offset);
        }
    }
    const QAccessibleInterface *origin = coordType == 1   ? windowOf(accessible)
                                         : coordType == 2 ? accessible->parent()
                                                          : nullptr;
    return origin != nullptr ? extents.translated(-origin->rect().topLeft()) : extents;
}

} // namespace tovracalc::atspi
