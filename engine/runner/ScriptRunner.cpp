/*
 * Plays scripted input into the engine and records live input as script lines. runFile passes the
 * file's text to runText, which feeds it line by line to runLine; that parses one command and
 * hands it to the touch input, the text field, the director, the application or a registered
 * handler. The runner advances time only through stepFrames, so commands with no wait between them
 * can land in the same gap between frames. The recorder sums frame lengths in m_pending and writes
 * them as a wait before the next event.
 */
#include "engine/runner/ScriptRunner.h"

#include <cmath>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/data/FileUtils.h"
#include "engine/scene/TextField.h"
#include "engine/director/Director.h"
#include "engine/input/TouchInput.h"
#include "engine/platform/Application.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneDump.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
// The longest wait or drag a script may ask for: an hour of virtual time.
constexpr double kMaxSeconds = 3600;
} // namespace

void ScriptRunner::stepFrames(int frames) {
    for (int i = 0; i < frames; ++i) Director::instance().mainLoop(kFrame);
}

void ScriptRunner::waitSeconds(double seconds) {
    if (seconds <= 0) return;
    // Rounded because kFrame is a float, not exactly 1/60: 0.5 / kFrame comes out just under 30,
    // and truncating would lose a frame. Less than half a frame steps nothing.
    stepFrames(static_cast<int>(std::lround(seconds / kFrame)));
}

int ScriptRunner::runFile(const std::string& path) {
    std::string text, error;
    if (!FileUtils::readFileAt(path, text, error)) {
        log("script: cannot read %s (%s)", path.c_str(), error.c_str());
        return 1;
    }
    return runText(text);
}

int ScriptRunner::runText(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    int number = 0, failed = 0;
    while (std::getline(in, line)) {
        ++number;
        // A failed line is counted and the run goes on; only an ending director stops it early.
        if (!runLine(line, number)) ++failed;
        if (Director::instance().isEnding()) break;
    }
    return failed;
}

bool ScriptRunner::runLine(const std::string& raw, int lineNumber) {
    // Typed text is everything after "type ", spaces and '#' included, as the recorder writes it.
    const std::size_t lead = raw.find_first_not_of(" \t");
    // With nothing after "type " the line drops through to the general parser, which reports it.
    // Text that no field takes is logged but does not fail the line.
    if (lead != std::string::npos && raw.compare(lead, 5, "type ") == 0) {
        std::string text = raw.substr(lead + 5);
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (!text.empty()) {
            if (!TextField::handleTextInput(text))
                log("script: no text field has the keyboard; \"%s\" dropped", text.c_str());
            return true;
        }
    }
    // From here on '#' cuts the line, so a screenshot or dump path cannot contain one.
    std::string line = raw.substr(0, raw.find('#'));
    std::istringstream in(line);
    std::string cmd;
    if (!(in >> cmd)) return true;   // blank or comment
    auto bad = [&](const char* why) {
        log("script: line %d: %s: %s", lineNumber, why, raw.c_str());
        return false;
    };
    auto rest = [&]() {
        std::string s;
        std::getline(in >> std::ws, s);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\t')) s.pop_back();
        return s;
    };
    // Call after the arguments are read. Leftover white space passes, including the '\r' of a CRLF
    // file; a surplus word fails the line.
    auto done = [&]() {
        std::string extra;
        return !(in >> extra);
    };
    TouchInput& touches = TouchInput::instance();
    if (cmd == "wait") {
        double s;
        if (!(in >> s) || s < 0 || !done()) return bad("expected: wait SECONDS");
        // Negated so that NaN is refused too. The limit keeps the count at 216000 frames, well
        // inside an int.
        if (!(s <= kMaxSeconds)) return bad("a wait is at most 3600 seconds");
        waitSeconds(s);
    } else if (cmd == "down" || cmd == "move" || cmd == "up") {
        int id;
        float x, y;
        if (!(in >> id >> x >> y) || !done()) return bad("expected: down|move|up ID X Y");
        if (cmd == "down") touches.down(id, Vec2(x, y));
        else if (cmd == "move") touches.move(id, Vec2(x, y));
        else touches.up(id, Vec2(x, y));
    } else if (cmd == "cancel") {
        int id;
        if (!(in >> id) || !done()) return bad("expected: cancel ID");
        touches.cancel(id);
    } else if (cmd == "tap") {
        float x, y;
        if (!(in >> x >> y) || !done()) return bad("expected: tap X Y");
        // The frame between down and up runs the scene once with the finger held; the one after
        // runs it with the finger lifted, before the next command.
        touches.down(0, Vec2(x, y));
        stepFrames(1);
        touches.up(0, Vec2(x, y));
        stepFrames(1);
    } else if (cmd == "drag") {
        float x1, y1, x2, y2;
        double s;
        if (!(in >> x1 >> y1 >> x2 >> y2 >> s) || s < 0 || !done()) return bad("expected: drag X1 Y1 X2 Y2 SECONDS");
        if (!(s <= kMaxSeconds)) return bad("a drag takes at most 3600 seconds");
        // Even 0 seconds gives one move. A 0.5 s drag makes 30 moves and steps 32 frames, one each
        // after the down and the up; at i == frames the fraction is 1, so the last move reaches
        // the end point.
        int frames = std::max(1, static_cast<int>(std::lround(s / kFrame)));
        Vec2 a(x1, y1), b(x2, y2);
        touches.down(0, a);
        stepFrames(1);
        for (int i = 1; i <= frames; ++i) {
            touches.move(0, a + (b - a) * (static_cast<float>(i) / frames));
            stepFrames(1);
        }
        touches.up(0, b);
        stepFrames(1);
    } else if (cmd == "key") {
        std::string key;
        if (!(in >> key) || !done()) return bad("expected: key back|return|backspace");
        if (key == "back") {
            // The back key first takes the keyboard away from a text field being edited.
            if (!TextField::handleKey(TextFieldKey::Escape)) Director::instance().keypadDispatcher().dispatchBack();
        } else if (key == "return") {
            TextField::handleKey(TextFieldKey::Return);
        } else if (key == "backspace") {
            TextField::handleKey(TextFieldKey::Backspace);
        } else {
            return bad("expected: key back|return|backspace");
        }
    } else if (cmd == "type") {
        std::string text = rest();
        if (text.empty()) return bad("expected: type TEXT");
        if (!TextField::handleTextInput(text)) log("script: no text field has the keyboard; \"%s\" dropped", text.c_str());
    } else if (cmd == "background" || cmd == "foreground") {
        if (!done()) return bad("expected no arguments");
        Application* app = Application::instance();
        if (!app) return bad("no application");
        if (cmd == "background") app->applicationDidEnterBackground();
        else app->applicationWillEnterForeground();
    } else if (cmd == "screenshot") {
        std::string path = rest();
        if (path.empty()) return bad("expected: screenshot PATH");
        if (!m_renderer) return bad("no renderer for screenshots");
        Director& d = Director::instance();
        // The director borrows the script's renderer for one draw. Its own is put back before the
        // save, so a failed write cannot leave it swapped.
        Renderer* previous = d.getRenderer();
        d.setRenderer(m_renderer);
        d.drawScene();
        d.setRenderer(previous);
        if (!m_renderer->saveScreenshot(path)) return bad("screenshot failed");
        log("script: screenshot %s", path.c_str());
    } else if (cmd == "dump") {
        std::string path = rest();
        if (path.empty()) return bad("expected: dump PATH");
        if (!writeSceneDump(Director::instance().getRunningScene(), path)) return bad("dump failed");
    } else if (auto extra = m_commands.find(cmd); extra != m_commands.end()) {
        // Built-in names are tested first, so a registered command that shares one is not reached.
        if (!extra->second(rest())) return bad("bad arguments");
    } else {
        return bad("unknown command");
    }
    return true;
}

// --- recording -------------------------------------------------------------------------------

ScriptRecorder::~ScriptRecorder() { close(); }

bool ScriptRecorder::open(const std::string& path) {
    close();
    m_file = std::fopen(path.c_str(), "w");
    if (!m_file) {
        log("record: cannot write %s", path.c_str());
        return false;
    }
    std::fputs("# recorded touches; replay with: mommybaby --headless --script FILE\n", m_file);
    // frame() adds up time even while no file is open; without this reset that time would become a
    // wait before the first event.
    m_pending = 0;
    return true;
}

void ScriptRecorder::frame(double dt) { m_pending += dt; }

void ScriptRecorder::flushWait() {
    if (!m_file) return;
    // Whole frames, so the replay steps exactly as many frames as the session did.
    long frames = std::lround(m_pending / ScriptRunner::kFrame);
    if (frames > 0) std::fprintf(m_file, "wait %.6f\n", frames * static_cast<double>(ScriptRunner::kFrame));
    // The remainder carries over, so rounding errors do not pile up: 0.040 s is 2.4 frames, writes
    // 2 and keeps about 0.0067 s; 0.030 s is 1.8 frames, writes 2 and keeps about -0.0033 s.
    m_pending -= frames * static_cast<double>(ScriptRunner::kFrame);
}

void ScriptRecorder::touch(const char* kind, int id, Vec2 p) {
    if (!m_file) return;
    flushWait();
    std::fprintf(m_file, "%s %d %.2f %.2f\n", kind, id, p.x, p.y);
}

void ScriptRecorder::line(const std::string& text) {
    if (!m_file) return;
    flushWait();
    std::fprintf(m_file, "%s\n", text.c_str());
}

// The last wait is written so that a replay also runs the frames after the final event. Clearing
// m_file makes a second call, such as the destructor's, do nothing.
void ScriptRecorder::close() {
    if (!m_file) return;
    flushWait();
    std::fclose(m_file);
    m_file = nullptr;
}

} // namespace engine
