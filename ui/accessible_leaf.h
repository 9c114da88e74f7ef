// An accessible object with no children and no text a screen reader may
// set, such as a list's item or an announcement: what is left to write of
// it is what it is, where and in what state.
#pragma once

#include <QAccessibleInterface>

namespace tovracalc {

class AccessibleLeaf : public QAccessibleInterface
{
public:
    QAccessibleInterface *child(int) const override
    {
        return nullptr;
    }
    int childCount() const override
    {
        return 0;
    }
    int indexOfChild(const QAccessibleInterface *) const override
    {
        return -1;
    }
    QAccessibleInterface *childAt(int, int) const override
    {
        return nullptr;
    }
    void setText(QAccessible::Text, const QString &) override
    {}
};

} // namespace tovracalc
