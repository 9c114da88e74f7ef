#include "app/command_line.h"

#include "app/app_setup.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace tovracalc {

namespace {

// The options of Qt's application objects, which read and remove them
// themselves: two named in --help, the rest accepted as they always were.
struct QtOption
{
    const char *name;
    bool takesValue;
};
constexpr auto hiddenQtOptions = std::to_array<QtOption>({
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"qwindowicon", true},
    {"qwindowtitle", true},
    {"reverse", false},
    {"session", true},
    {"style", true},
    {"stylesheet", true},
    {"widgetcount", false},
    {"nograb", false},
    {"dograb", false},
    {"sync", false},
});

const QString dbusActivatedOption = QStringLiteral("dbus-activated");

void describe(QCommandLineParser &parser)
{
    // Qt's own -platform and -display, and its other options, take one dash.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    //: What --help says the program is. TovraCalc is a name, kept as it is.
    parser.setApplicationDescription(QCoreApplication::translate(
        "tovracalc::CommandLine",
        "TovraCalc multiplies an amount by a supplier's factor and shows the result in grams."));
    parser.addHelpOption();
    parser.addVersionOption();
    //: What --help says of -platform, an option of the toolkit. NAME is the
    //: placeholder --help shows after it, kept as it is.
    const QString platform = QCoreApplication::translate(
        "tovracalc::CommandLine", "Uses the Qt platform plugin NAME: wayland or xcb (X11).");
    parser.addOption({QStringLiteral("platform"), platform, QStringLiteral("NAME")});
    //: What --help says of -display, an option of the toolkit. DISPLAY is the
    //: placeholder --help shows after it, kept as it is.
    const QString display =
        QCoreApplication::translate("tovracalc::CommandLine", "Opens the window on X display DISPLAY.");
    parser.addOption({QStringLiteral("display"), display, QStringLiteral("DISPLAY")});
    QCommandLineOption dbusActivated(dbusActivatedOption);
    dbusActivated.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(dbusActivated);
    for (const QtOption &qt : hiddenQtOptions) {
        QCommandLineOption option(QString::fromLatin1(qt.name));
        if (qt.takesValue) {
            option.setValueName(QStringLiteral("VALUE"));
        }
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

[[noreturn]] void refuse(const QString &why)
{
    std::fprintf(stderr, "tovracalc: %s See tovracalc --help.\n", qPrintable(why));
    std::exit(2);
}

// --help and --version, in the user's language where the program speaks it.
// Qt's parser prints them for an application object, so one is made here,
// with the program's name and version; the parser then ends the process
// with 0.
[[noreturn]] void answer(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tovracalc"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TOVRACALC_VERSION));
    Translators translators;
    installTranslations(translators);
    QCommandLineParser parser;
    describe(parser);
    parser.process(application);
    std::exit(0);
}

} // namespace

CommandLine readCommandLine(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    QCommandLineParser parser;
    describe(parser);
    if (!parser.parse(arguments)) {
        refuse(parser.errorText());
    }
    if (!parser.positionalArguments().isEmpty()) {
        refuse(QStringLiteral("Takes no files or other arguments, but was given \"%1\".")
                   .arg(parser.positionalArguments().constFirst()));
    }
    const QStringList answered{QStringLiteral("help"), QStringLiteral("help-all"), QStringLiteral("version")};
    if (std::any_of(answered.begin(), answered.end(),
                    [&parser](const QString &name) { return parser.isSet(name); })) {
        answer(argc, argv);
    }
    return {parser.isSet(dbusActivatedOption)};
}

} // namespace tovracalc
