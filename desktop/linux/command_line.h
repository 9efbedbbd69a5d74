#pragma once

#include <QCommandLineParser>
#include <optional>

namespace norva::mini::desktop {

// Reads a program's command line before it opens any file, socket or
// window, with "-h, --help" and "--version" beside the program's own
// options. When the program is to end at once, gives its exit code: 0 once
// it printed its usage or its version, 2 once it printed a one-line error
// and the usage. Otherwise gives nothing, and `parser` holds what was given.
// Read from argv itself, so that the usage prints without a display.
std::optional<int> endBeforeStart(QCommandLineParser& parser, int argc, char** argv);

} // namespace norva::mini::desktop
