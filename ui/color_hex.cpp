#include "ui/color_hex.h"

#include <QTextBoundaryFinder>

#include <cstdint>

namespace tovracalc {

namespace {

bool isLetterMarkOrNumber(char32_t codePoint)
{
    switch (QChar::category(codePoint)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

// Removes everything but letters, marks and numbers from both ends; what lies
// between the first and last kept character stays, whatever it is.
QString trimToAlphanumerics(const QString &text)
{
    const QList<uint> codePoints = text.toUcs4();
    qsizetype first = 0;
    qsizetype last = codePoints.size();
    while (first < last && !isLetterMarkOrNumber(codePoints[first])) {
        ++first;
    }
    while (last > first && !isLetterMarkOrNumber(codePoints[last - 1])) {
        --last;
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(codePoints.constData()) + first,
                             last - first);
}

// User-perceived characters: "e" with a combining accent counts once.
int graphemeCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0) {
        ++count;
    }
    return count;
}

int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if (u >= u'a' && u <= u'f') {
        return u - u'a' + 10;
    }
    if (u >= u'A' && u <= u'F') {
        return u - u'A' + 10;
    }
    return -1;
}

// The leading unsigned hexadecimal number, with an optional 0x or 0X, read up
// to the first character that is no hex digit; 0 when there is none (a bare
// "0x" reads as 0 either way).
std::uint64_t leadingHexNumber(const QString &text)
{
    const bool prefixed = text.startsWith(u"0x") || text.startsWith(u"0X");
    std::uint64_t value = 0;
    for (qsizetype at = prefixed ? 2 : 0; at < text.size(); ++at) {
        const int digit = hexDigitValue(text[at]);
        if (digit < 0) {
            break;
        }
        value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    return value;
}

} // namespace

QColor colorFromHex(const QString &text)
{
    const QString trimmed = trimToAlphanumerics(text);
    const std::uint64_t v = leadingHexNumber(trimmed);
    const auto channel = [v](int shift, std::uint64_t mask) { return static_cast<int>((v >> shift) & mask); };
    switch (graphemeCount(trimmed)) {
    case 3:
        return QColor::fromRgb(channel(8, 0xF) * 17, channel(4, 0xF) * 17, channel(0, 0xF) * 17, 255);
    case 6:
        return QColor::fromRgb(channel(16, 0xFF), channel(8, 0xFF), channel(0, 0xFF), 255);
    case 8:
        return QColor::fromRgb(channel(16, 0xFF), channel(8, 0xFF), channel(0, 0xFF), channel(24, 0xFF));
    default:
        return QColor::fromRgb(1, 1, 0, 1);
    }
}

} // namespace tovracalc
