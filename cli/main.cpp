/*
 * Sets up a real run of the command line: it fills a CliContext with the standard streams, the
 * texts, today's date and a database opener, and returns what runCli gives as the exit code.
 */
#include "cli_program.h"

#include <QCoreApplication>
#include <QLocale>
#include <iostream>
#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // Both outlive the context, which holds only a reference to the chosen one.
    const norva::AppLocalizationsEn english;
    const norva::AppLocalizationsZhCn chinese;
    const bool inChinese = QLocale::system().language() == QLocale::Chinese;
    norva::cli::CliContext context{
        .out = std::cout,
        .err = std::cerr,
        .in = std::cin,
        .inputIsTerminal = isatty(STDIN_FILENO) == 1,
        .texts = inChinese ? static_cast<const norva::AppLocalizations&>(chinese) : english,
        .today = norva::CivilDate::today(),
        .openDatabase = [] { return norva::NorvaDatabase::openDefault(); },
    };
    return norva::cli::runCli(arguments, context);
}
