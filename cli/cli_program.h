#pragma once

#include "data/database.h"
#include "days/civil_date.h"
#include "l10n/app_localizations.h"

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace norva::cli {

// What a run of norva-cli reads from and writes to, given by its main or a
// test.
struct CliContext {
    std::ostream& out;
    std::ostream& err;
    std::istream& in;
    // A restore asks before it writes only where someone can answer.
    bool inputIsTerminal = false;
    const AppLocalizations& texts;
    CivilDate today;
    // Opens the database the app uses.
    std::function<std::unique_ptr<NorvaDatabase>()> openDatabase;
};

// The exit codes: done, a mistake of the user (said in one line), a database
// that cannot be read.
enum ExitCode { exitDone = 0, exitUserError = 1, exitDamagedDatabase = 2 };

// Runs one command line (the arguments after the program's name).
int runCli(const std::vector<std::string>& arguments, CliContext& context);

} // namespace norva::cli
