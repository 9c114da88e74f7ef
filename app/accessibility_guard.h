// What a client on the accessibility bus may ask of the program, checked
// before Qt's AT-SPI bridge reads it. Any program of the user's can call the
// program's accessible objects there, and the bridge trusts what it is sent:
// it reads arguments without looking whether there are any (a GetText with
// none, or a Properties.GetAll, ended the program), walks every offset of a
// range it is given (GetRangeExtents from 0 to INT_MAX never answered), pads
// the text of an InsertText to the length the caller names with whatever
// memory held, and edits the value of objects that offer no editable text.
//
// The guard stands in front of the bridge where the bridge serves every
// accessible object: it refuses a call whose arguments are not the ones the
// bridge reads, and an edit of an object that cannot be edited; it answers
// GetRangeExtents and InsertText itself, within the text; and it hands
// every other call to the bridge as it came.
#pragma once

#include <QAccessible>
#include <QObject>

namespace tovracalc {

// Puts the guard in front of Qt's bridge once the bridge is serving, each
// time accessibility comes on, for as long as it lives.
class AccessibilityGuard : public QObject, public QAccessible::ActivationObserver
{
public:
    explicit AccessibilityGuard(QObject *parent);
    ~AccessibilityGuard() override;

    AccessibilityGuard(const AccessibilityGuard &) = delete;
    AccessibilityGuard &operator=(const AccessibilityGuard &) = delete;

    void accessibilityActiveChanged(bool active) override;
};

} // namespace tovracalc
