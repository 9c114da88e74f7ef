// What the application sets up before its window opens: its names, its icon
// and, for the user's language, its own translation and Qt's.
#pragma once

#include <QLocale>
#include <QTranslator>

class QIcon;

namespace tovracalc {

// The two catalogues a translated window speaks from: the program's own
// texts, and Qt's for what Qt's widgets show by themselves (the amount
// field's Undo, Copy and Paste menu, for one).
struct Translators
{
    QTranslator program;
    QTranslator qt;
};

// Loads the program's catalogue (built into it) for the first of locale's
// languages it is translated into; false when it speaks none of them.
bool loadProgramTranslation(QTranslator &translator, const QLocale &locale);

// Loads Qt's own catalogue (qtbase_<language>, where Qt's translations are
// installed) for the language; false when it is not installed.
bool loadQtTranslation(QTranslator &translator, const QString &language);

// The window icon, from the pixels the build rendered from the desktop's SVG.
QIcon windowIcon();

// Installs the program's catalogue for the user's language, and Qt's for the
// language the program's own was found in, so one window never mixes two
// languages; translators hold them for as long as they are installed.
void installTranslations(Translators &translators);

// Names and icon of the running application, its translations, the end of
// cursor blinking after a while without input, high contrast while the
// desktop asks for it, and the guard in front of the accessibility bridge.
void setUpApplication(Translators &translators);

} // namespace tovracalc
