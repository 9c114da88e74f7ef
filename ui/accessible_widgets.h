// What screen readers see of the view's own widgets beyond Qt's stock
// interfaces: the heading as a heading, the picker with its supplier and its
// list (accessible_plug_list.h), the result box as read-only text that can be reached and read, and
// the amount field as in accessible_amount.h. The one place that knows every
// widget class it makes an interface for.
#pragma once

namespace tovracalc {

// Lets Qt build the interfaces of Heading, PlugPicker and its list,
// ResultBox and AmountField; to be called before the first of them is made, and safe to
// call again.
void installAccessibleInterfaces();

} // namespace tovracalc
