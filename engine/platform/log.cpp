/*
 * Sends each log line two ways from one shared state: a copy to every registered capture whatever
 * its level, then to stderr if it reaches the set level. Captures register themselves on
 * construction and leave on destruction under the state's mutex, which write() holds while it
 * walks the list. Where both locks are needed, the state's mutex is taken before a capture's own.
 */
#include "engine/platform/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>

namespace engine {

namespace {
struct LogState {
    std::mutex mutex;
    std::vector<LogCapture*> captures;
    std::atomic<LogLevel> level{LogLevel::Warning};
    std::atomic<int> captureCount{0};  // captures alive: they take every line
    std::shared_ptr<spdlog::logger> logger;
    LogState() {
        logger = spdlog::stderr_color_mt("fenroot");
        logger->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        // spdlog's default level would drop debug lines, so its filter is opened fully and `level`
        // alone decides.
        logger->set_level(spdlog::level::trace);
    }
};
LogState& state() {
    static LogState s;
    return s;
}
}  // namespace

namespace log {

// Takes no lock, so a line racing with setLevel() or a new capture may be judged by the old
// values. At Warning with no capture, Info compares 1 >= 2 and is skipped before formatting.
bool wanted(LogLevel level) {
    const LogState& s = state();
    return level >= s.level.load(std::memory_order_relaxed) ||
           s.captureCount.load(std::memory_order_relaxed) > 0;
}

void write(LogLevel level, std::string_view text) {
    LogState& s = state();
    {
        std::lock_guard lock(s.mutex);
        for (LogCapture* c : s.captures) {
            // Readers such as lines() take only this mutex, not the state's.
            std::lock_guard l2(c->mutex_);
            c->lines_.push_back({level, std::string(text)});
        }
    }
    // Off is above Error (4 against 3), so setting it stops all four real levels here.
    if (level < s.level.load()) return;
    switch (level) {
        case LogLevel::Debug:
            s.logger->debug("{}", text);
            break;
        case LogLevel::Info:
            s.logger->info("{}", text);
            break;
        case LogLevel::Warning:
            s.logger->warn("{}", text);
            break;
        case LogLevel::Error:
            s.logger->error("{}", text);
            break;
        case LogLevel::Off:
            break;
    }
}

void setLevel(LogLevel level) {
    state().level = level;
}
LogLevel level() {
    return state().level;
}

// Matches exact lower-case names; on false, `out` keeps its old value.
bool parseLevel(std::string_view name, LogLevel& out) {
    if (name == "debug")
        out = LogLevel::Debug;
    else if (name == "info")
        out = LogLevel::Info;
    else if (name == "warning" || name == "warn")
        out = LogLevel::Warning;
    else if (name == "error")
        out = LogLevel::Error;
    else if (name == "off")
        out = LogLevel::Off;
    else
        return false;
    return true;
}

}  // namespace log

LogCapture::LogCapture() {
    std::lock_guard lock(state().mutex);
    state().captures.push_back(this);
    ++state().captureCount;
}

// Waits for a write() that is still filling captures, so none is left holding a dead pointer.
LogCapture::~LogCapture() {
    std::lock_guard lock(state().mutex);
    auto& v = state().captures;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    --state().captureCount;
}

// Returns a copy, so the caller can walk it while other threads log.
std::vector<LogLine> LogCapture::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::size_t LogCapture::count(LogLevel level, std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.level == level && l.text.find(fragment) != std::string::npos;
    }));
}

bool LogCapture::contains(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; });
}

void LogCapture::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace engine
