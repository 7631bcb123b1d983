/*
 * Formats printf-style messages into single lines and passes them to stderr and to registered
 * sinks. The sink list, the id counter and the echo flag live in one shared state; log formats and
 * hands over to Log::write, which does the delivery. LogCapture is simply a sink that stores
 * lines.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <utility>

namespace engine {

namespace {
struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    bool echo = true;
};
// Built on first use, so logging also works from static constructors in other files.
LogState& state() {
    static LogState s;
    return s;
}
} // namespace

void log(const char* format, ...) {
    char buffer[2048];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::string line;
    // vsnprintf returns the full length even when it cut the text. For n = 3000 the string grows
    // to 3001 to hold the terminator, is formatted again, then shrinks to 3000.
    if (n >= static_cast<int>(sizeof buffer)) {
        line.resize(static_cast<size_t>(n) + 1);
        va_start(args, format);
        vsnprintf(line.data(), line.size(), format, args);
        va_end(args);
        line.resize(static_cast<size_t>(n));
    } else if (n > 0) {
        line.assign(buffer, static_cast<size_t>(n));
    }
    Log::write(line);
}

int Log::addSink(Sink sink) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.sinks.emplace_back(s.nextId, std::move(sink));
    return s.nextId++;
}

void Log::removeSink(int id) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    for (auto it = s.sinks.begin(); it != s.sinks.end(); ++it)
        if (it->first == id) { s.sinks.erase(it); return; }
}

void Log::setEchoToStderr(bool echo) { state().echo = echo; }

void Log::write(const std::string& line) {
    LogState& s = state();
    std::vector<Sink> sinks;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // Sinks are copied under the lock and called after it is released, so a sink may itself
        // log or change the list without deadlocking.
        for (auto& entry : s.sinks) sinks.push_back(entry.second);
    }
    if (s.echo) { std::fputs(line.c_str(), stderr); std::fputc('\n', stderr); }
    for (auto& sink : sinks) sink(line);
}

LogCapture::LogCapture() {
    // The sink holds this object's address, so the destructor has to remove it.
    m_id = Log::addSink([this](const std::string& line) { m_lines.push_back(line); });
}

LogCapture::~LogCapture() { Log::removeSink(m_id); }

bool LogCapture::contains(const std::string& text) const { return countContaining(text) > 0; }

int LogCapture::count(const std::string& line) const {
    int n = 0;
    for (const auto& l : m_lines) n += (l == line);
    return n;
}

int LogCapture::countContaining(const std::string& text) const {
    int n = 0;
    // A line counts once however often it holds the text.
    for (const auto& l : m_lines) n += (l.find(text) != std::string::npos);
    return n;
}

} // namespace engine
