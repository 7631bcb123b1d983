#pragma once
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

class Renderer;

// Runs a headless script on virtual time. One command a line ('#' starts a comment):
//   wait S | down ID X Y | move ID X Y | up ID X Y | cancel ID | tap X Y |
//   drag X1 Y1 X2 Y2 S | key back|return|backspace | type TEXT | background | foreground |
//   screenshot PATH | dump PATH
// `type` and the return and backspace keys go to the text field that has the keyboard;
// the back key takes the keyboard from such a field before it reaches the scene.
// Coordinates are engine coordinates. Frames are 1/60 s; touches and keys are
// delivered between frames; tap and drag step the frames they take.
class ScriptRunner {
public:
    static constexpr float kFrame = 1.0f / 60;

    // Draws on demand for `screenshot`; null: screenshots are refused with a log line.
    void setRenderer(Renderer* renderer) { m_renderer = renderer; }

    // Returns the number of lines that failed (bad syntax, unknown command, failed write).
    int runFile(const std::string& path);
    int runText(const std::string& text);
    // One line; false when it failed.
    bool runLine(const std::string& line, int lineNumber = 0);

    void stepFrames(int frames);
    void waitSeconds(double seconds);

    // A command of the program's own (developer tools): `name ARGS...`, the handler gets the
    // rest of the line and returns false (with its own log line) when the line is wrong.
    using Command = std::function<bool(const std::string& args)>;
    void addCommand(const std::string& name, Command command) { m_commands[name] = std::move(command); }

private:
    Renderer* m_renderer = nullptr;
    std::map<std::string, Command> m_commands;
};

// Writes the player's touches in the window as a script that replays the session.
class ScriptRecorder {
public:
    ~ScriptRecorder();
    bool open(const std::string& path);
    bool isOpen() const { return m_file != nullptr; }
    // Call after each frame has run, with its length; events recorded later come after it.
    void frame(double dt);
    void touch(const char* kind, int id, Vec2 p);   // kind: down, move, up, cancel
    void line(const std::string& text);              // key back|return|backspace, type TEXT, background, foreground
    void close();

private:
    void flushWait();
    FILE* m_file = nullptr;
    double m_pending = 0;
};

} // namespace engine
