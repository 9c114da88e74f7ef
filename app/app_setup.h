// What the application sets up before its window opens: its names, its icon
// and a translation for the user's language when one is installed.
#pragma once

#include <QLocale>
#include <QStringList>

class QIcon;
class QTranslator;

namespace tovracalc {

// Where translations (tovracalc_<language>.qm) are looked for: beside the
// program, then in its resources.
QStringList translationFolders();

// Loads the first of folders that holds a translation for one of locale's
// languages; false when none does.
bool loadTranslation(QTranslator &translator, const QLocale &locale, const QStringList &folders);

// The window icon, from the pixels the build rendered from the desktop's SVG.
QIcon windowIcon();

// Names and icon of the running application, its translation, which
// translator holds for as long as the application runs, and the end of
// cursor blinking after a while without input.
void setUpApplication(QTranslator &translator);

} // namespace tovracalc
