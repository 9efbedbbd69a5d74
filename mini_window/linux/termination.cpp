/*
 * Turns ending signals into an ordinary window close. The handler writes one byte into a socket
 * pair, the notifier wakes the event loop on the other end, and the window is closed there,
 * outside the signal handler.
 */
#include "termination.h"

#include <QWindow>
#include <array>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace norva::mini::desktop {

namespace {

constexpr std::array<int, 3> endingSignals = {SIGTERM, SIGINT, SIGHUP};

// A signal handler may only write to a descriptor; the event loop reads the
// other end and does the closing.
int signalPipe[2] = {-1, -1};

void noteSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[0], &byte, 1);
}

} // namespace

TerminationCloser::TerminationCloser(QWindow& window) {
    // On failure no handler is installed, so the signals keep their former effect and the
    // destructor finds -1 and returns.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) {
        return;
    }
    m_notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [&window] {
        char byte = 0;
        [[maybe_unused]] const auto read = ::read(signalPipe[1], &byte, 1);
        window.close();
    });
    struct sigaction action = {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    // System calls that a signal interrupts are restarted where possible instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signal : endingSignals) {
        sigaction(signal, &action, nullptr);
    }
}

TerminationCloser::~TerminationCloser() {
    if (signalPipe[0] < 0) {
        return;
    }
    // The default actions come back before the descriptors are closed, so the handler cannot write
    // to a closed or reused one.
    for (const int signal : endingSignals) {
        std::signal(signal, SIG_DFL);
    }
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

} // namespace norva::mini::desktop
