/*
 * Handles help, version and faulty arguments before the program starts. The caller's parser must
 * already hold the program's own options, since the arguments are parsed here. The result is the
 * exit code to end with, or none to go on.
 */
#include "command_line.h"

#include <QFileInfo>
#include <QStringList>
#include <cstdio>

namespace norva::mini::desktop {

namespace {

// Before the program's application object exists, Qt names the program in
// the usage by a placeholder.
QString usageOf(const QCommandLineParser& parser, const QString& program) {
    QString usage = parser.helpText();
    usage.replace(QStringLiteral("<executable_name>"), program);
    return usage;
}

} // namespace

std::optional<int> endBeforeStart(QCommandLineParser& parser, int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    // "/usr/bin/norva" becomes "norva"; with no arguments the name stays empty.
    const QString program = arguments.isEmpty() ? QString() : QFileInfo(arguments[0]).fileName();
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Print this text and quit."));
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("Print the version and quit."));
    // Added before parsing, or "--help" would count as an unknown option.
    parser.addOption(help);
    parser.addOption(version);
    // parse() reports a fault by its result, whereas process() would end the program itself.
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "%s: %s\n\n%s", qPrintable(program), qPrintable(parser.errorText()),
                     qPrintable(usageOf(parser, program)));
        return 2;
    }
    // Help is checked first, so it wins when both options are given.
    if (parser.isSet(help)) {
        std::fputs(qPrintable(usageOf(parser, program)), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("%s %s\n", qPrintable(program), NORVA_VERSION);
        return 0;
    }
    return std::nullopt;
}

} // namespace norva::mini::desktop
