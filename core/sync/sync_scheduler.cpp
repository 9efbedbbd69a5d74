/*
 * Decides when the next sync run starts. Edits, moves to the front or back, changes of permission
 * and ends of runs each update the state, from which plan() works out a single due time for the
 * timer. When it fires, due() marks a run as started and calls m_startSync. Each run must be
 * reported back through runEnded(), since nothing is planned while one is under way.
 */
#include "sync/sync_scheduler.h"

#include <QtGlobal>
#include <algorithm>
#include <charconv>
#include <string_view>
#include <system_error>
#include <utility>

namespace norva {

namespace {

// Takes both "option value" and "option=value", and the first match wins. The result points into
// `arguments`, which must outlive it.
std::optional<std::string_view> optionValue(const std::vector<std::string>& arguments,
                                            std::string_view option) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == option && i + 1 < arguments.size()) {
            return arguments[i + 1];
        }
        if (argument.size() > option.size() && argument.substr(0, option.size()) == option &&
            argument[option.size()] == '=') {
            return argument.substr(option.size() + 1);
        }
    }
    return std::nullopt;
}

// The whole text must be a number: "30" passes, while "30s", "+30" and " 30" give nothing.
std::optional<std::chrono::seconds> wholeSeconds(std::string_view text) {
    long long seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    constexpr long long day = 24 * 60 * 60;
    if (error != std::errc() || end != text.data() + text.size() || seconds < 1 || seconds > day) {
        return std::nullopt;
    }
    return std::chrono::seconds(seconds);
}

} // namespace

SyncSchedule SyncSchedule::forArguments(const std::vector<std::string>& arguments) {
    SyncSchedule schedule;
    const std::optional<std::string_view> value = optionValue(arguments, pullIntervalOption);
    if (!value) {
        return schedule;
    }
    if (const std::optional<std::chrono::seconds> interval = wholeSeconds(*value)) {
        schedule.pullInterval = *interval;
    } else {
        qWarning(
            "%s takes whole seconds from 1 to 86400, not \"%.*s\": pulling every %lld s",
            pullIntervalOption.data(), int(value->size()), value->data(),
            static_cast<long long>(
                std::chrono::duration_cast<std::chrono::seconds>(schedule.pullInterval).count()));
    }
    return schedule;
}

SyncScheduler::SyncScheduler(SyncSchedule schedule, SyncTimer& timer,
                             std::function<void()> startSync)
    : m_schedule(schedule)
    , m_timer(timer)
    , m_startSync(std::move(startSync))
    , m_pullAt(timer.now() + schedule.pullInterval) {}

void SyncScheduler::setInFront(bool inFront) {
    if (inFront == m_inFront) {
        return;
    }
    m_inFront = inFront;
    const SyncTimer::TimePoint now = m_timer.now();
    // Coming to the front makes a pull due at once, unless a run ended less than pushDelay ago;
    // the planned pull time then stays.
    const bool justSynced = m_lastEndedAt && now - *m_lastEndedAt < m_schedule.pushDelay;
    if (inFront && !justSynced) {
        m_pullAt = now;
    }
    plan();
}

void SyncScheduler::setCanSync(bool canSync) {
    if (canSync == m_canSync) {
        return;
    }
    m_canSync = canSync;
    plan();
}

void SyncScheduler::localEdit() {
    // Each edit restarts the pushDelay wait, so a burst of edits shares one run.
    m_editedAt = m_timer.now();
    plan();
}

void SyncScheduler::runStarted() {
    // due() has already marked its run, so a second report must not overwrite the carried edit
    // with nothing.
    if (m_running) {
        return;
    }
    m_running = true;
    m_carriedEdit = std::exchange(m_editedAt, std::nullopt);
    m_timer.stop();
}

void SyncScheduler::runEnded(bool succeeded) {
    if (!m_running) {
        return;
    }
    m_running = false;
    const SyncTimer::TimePoint now = m_timer.now();
    m_lastEndedAt = now;
    if (succeeded) {
        m_failures = 0;
        m_pullAt = now + m_schedule.pullInterval;
    } else {
        // Counted before retryDelay() is read, which has no value at zero failures.
        ++m_failures;
        m_retryAt = now + *retryDelay();
        // Edits made during the run are the newer ones; either way they wait.
        if (!m_editedAt) {
            m_editedAt = m_carriedEdit;
        }
    }
    m_carriedEdit.reset();
    plan();
}

std::optional<std::chrono::milliseconds> SyncScheduler::retryDelay() const {
    if (m_failures == 0) {
        return std::nullopt;
    }
    // Doubles with each further failure: from 10 s with a limit of 60 s, the delays are 10, 20, 40
    // and then 60 s. Stopping at the limit also keeps a long series of failures from overflowing.
    std::chrono::milliseconds delay = m_schedule.firstRetryDelay;
    for (int failure = 1; failure < m_failures && delay < m_schedule.longestRetryDelay; ++failure) {
        delay *= 2;
    }
    return std::min(delay, m_schedule.longestRetryDelay);
}

void SyncScheduler::plan() {
    if (!m_canSync || m_running) {
        m_timer.stop();
        return;
    }
    std::optional<SyncTimer::TimePoint> dueAt;
    if (m_failures > 0) {
        // While the server fails, the retries set the pace for pushes and
        // pulls alike; in the background only edits waiting are worth one.
        if (m_inFront || m_editedAt) {
            dueAt = m_retryAt;
        }
    } else {
        if (m_editedAt) {
            dueAt = *m_editedAt + m_schedule.pushDelay;
        }
        if (m_inFront) {
            // Pulls are planned only in front, where the earlier of push and pull wins; one run
            // serves both.
            dueAt = dueAt ? std::min(*dueAt, m_pullAt) : m_pullAt;
        }
    }
    if (!dueAt) {
        m_timer.stop();
        return;
    }
    const auto delay =
        std::chrono::duration_cast<std::chrono::milliseconds>(*dueAt - m_timer.now());
    // A due time already past gives a negative delay, which becomes zero.
    m_timer.start(std::max(delay, std::chrono::milliseconds(0)), [this] { due(); });
}

void SyncScheduler::due() {
    if (!m_canSync || m_running) {
        return;
    }
    // Marked before the call, so an edit reported from within m_startSync cannot plan a second
    // run.
    runStarted();
    m_startSync();
}

} // namespace norva
