#pragma once
// The engine's log: four levels (debug for traces nobody needs on a normal run), UTF-8 texts, fmt-style
// formatting. Goes to stderr through spdlog and to every LogCapture alive (tests read what was logged).
// Thread-safe.
#include <fmt/format.h>

#include <iterator>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error, Off };

struct LogLine {
    LogLevel level;
    std::string text;
};

namespace log {
void write(LogLevel level, std::string_view text);
void setLevel(
    LogLevel level);  // what reaches stderr (warnings and errors unless set); captures see everything
LogLevel level();
bool parseLevel(std::string_view name, LogLevel& out);

/// Whether a line at `level` goes anywhere: to stderr at the set level, or to a capture.
bool wanted(LogLevel level);

/// Formats into a buffer on the stack (longer lines spill to the heap) and writes it; a line
/// nobody takes is not formatted at all, so logging in a quiet run costs no allocation.
template <class... A>
void emit(LogLevel level, fmt::format_string<A...> f, A&&... a) {
    if (!wanted(level)) return;
    fmt::memory_buffer text;
    fmt::format_to(std::back_inserter(text), f, std::forward<A>(a)...);
    write(level, std::string_view(text.data(), text.size()));
}
template <class... A>
void debug(fmt::format_string<A...> f, A&&... a) {
    emit(LogLevel::Debug, f, std::forward<A>(a)...);
}
template <class... A>
void info(fmt::format_string<A...> f, A&&... a) {
    emit(LogLevel::Info, f, std::forward<A>(a)...);
}
template <class... A>
void warn(fmt::format_string<A...> f, A&&... a) {
    emit(LogLevel::Warning, f, std::forward<A>(a)...);
}
template <class... A>
void error(fmt::format_string<A...> f, A&&... a) {
    emit(LogLevel::Error, f, std::forward<A>(a)...);
}
}  // namespace log

/// Records every line logged while it lives (any thread).
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> lines() const;
    /// Lines at `level` whose text contains `fragment`.
    std::size_t count(LogLevel level, std::string_view fragment) const;
    bool contains(std::string_view fragment) const;
    void clear();

  private:
    friend void log::write(LogLevel, std::string_view);
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
};

}  // namespace engine
