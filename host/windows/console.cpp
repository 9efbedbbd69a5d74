/*
 * Gives the process somewhere to print: it tries the parent's console first, and only under a
 * debugger opens a new one and points both standard streams at it.
 */
#include "console.h"

#include "engine/windows_engine_api.h"

#include <cstdio>
#include <io.h>
#include <iostream>
#include <windows.h>

namespace norva::host {

namespace {

void reopenOnConsole(FILE* stream, int descriptor) {
    if (!std::freopen("CONOUT$", "w", stream)) {
        _dup2(_fileno(stdout), descriptor);
    }
}

} // namespace

void attachConsole() {
    if (AttachConsole(ATTACH_PARENT_PROCESS) || !IsDebuggerPresent() || !AllocConsole()) {
        return;
    }
    reopenOnConsole(stdout, 1);
    reopenOnConsole(stderr, 2);
    std::ios::sync_with_stdio();
    engine::windows::resyncOutputStreams();
}

} // namespace norva::host
