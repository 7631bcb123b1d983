#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

// One line a call, printf-style. Lines go to stderr (unless muted) and to every sink.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

class Log {
public:
    using Sink = std::function<void(const std::string& line)>;
    static int addSink(Sink sink);
    static void removeSink(int id);
    static void setEchoToStderr(bool echo);
    static void write(const std::string& line);
};

// Collects every line logged while it lives; tests read them back.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return m_lines; }
    bool contains(const std::string& text) const;      // some line contains text
    int count(const std::string& line) const;          // lines exactly equal
    int countContaining(const std::string& text) const;
    void clear() { m_lines.clear(); }

private:
    int m_id;
    std::vector<std::string> m_lines;
};

} // namespace engine
