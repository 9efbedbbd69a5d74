/*
 * Turns the command line Qt holds into UTF-8 strings, so the QCoreApplication must exist first.
 */
#include "engine/engine_project.h"

#include <QCoreApplication>
#include <QStringList>

namespace norva::engine {

std::vector<std::string> EngineProject::programArguments() {
    std::vector<std::string> arguments;
    const QStringList given = QCoreApplication::arguments();
    // Entry 0 is the program itself: started as "norva a b", this returns a and b.
    for (qsizetype i = 1; i < given.size(); ++i) {
        arguments.push_back(given[i].toStdString());
    }
    return arguments;
}

} // namespace norva::engine
