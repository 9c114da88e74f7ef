// What screen readers see of the amount field: Qt's line edit interface
// remade on the field's own bounded edits. Qt's QAccessibleLineEdit edits
// the text with QLineEdit::setText, which skips the validator, pads past the
// end with blanks and lets the maximum length cut the text, so an edit over
// the accessibility bus could cut or pad the amount; it also reports each
// character's text attributes as an empty run of its own, which Orca 43
// joins into the text less its last character ("10" for "100").
#pragma once

class QAccessibleInterface;

namespace tovracalc {

class AmountField;

QAccessibleInterface *makeAmountFieldInterface(AmountField *field);

} // namespace tovracalc
