// The desktop program: a window with the mouse as the finger, or the headless
// runner that plays a script on virtual time.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "AppFactory.h"
#include "Monkey.h"
#include "devtools/DevTools.h"
#include "devtools/Inspector.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/recording/RecordingAudioBackend.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/data/FileUtils.h"
#include "engine/data/UserDefaults.h"
#include "engine/director/Director.h"
#include "engine/input/TouchInput.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Application.h"
#include "engine/platform/HostServices.h"
#include "engine/platform/ads/AdsManager.h"
#include "engine/platform/ads/desktop/DesktopAdsBackend.h"
#include "engine/platform/desktop/DesktopHost.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/runner/ScriptRunner.h"
#include "engine/scene/TextField.h"

namespace {

// When the program started, for the start-up time it reports.
const std::chrono::steady_clock::time_point g_programStart = std::chrono::steady_clock::now();

// Measures with the steady clock and not the engine's clock, because a headless run switches the
// latter to virtual time. Both run modes call it right after their first pass through the main
// loop.
void logStartup() {
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - g_programStart).count();
    engine::log("startup: first frame drawn %.1f ms after the program started", ms);
}

// What the command line asked for. An empty string means that the option was not given, and the
// consumers test for that to choose a default or to leave the feature off.
struct Options {
    bool headless = false;
    bool sample = false;
    bool checkPack = false;
    std::string script;
    int width = 768, height = 1024;
    long frames = -1;   // window: stop after this many frames (-1: when closed)
    std::string logPath, audioLogPath, writable, record, assets;
    bool monkey = false;
    unsigned long long monkeySeed = 0;
    long monkeyEvents = 2000;
};

void usage() {
    std::fprintf(stderr,
                 "usage: mommybaby [--headless --script FILE] [--frame WxH] [--log PATH]\n"
                 "                 [--audio-log PATH] [--writable DIR] [--record PATH] [--assets DIR] [--sample]\n"
                 "                 [--frames N]   (window: quit after N frames)\n"
                 "       mommybaby --headless --monkey SEED [--events N] [--frame WxH] ...\n"
                 "       mommybaby --check-pack [DIR]\n");
}

// Fills `o` from the arguments and returns false for anything it cannot accept, which makes main
// print the usage and exit with status 2. Asking for help takes the same route. The checks that
// involve several options wait until the end, so the order of options on the command line does not
// matter.
bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as the option's value and moves `i` past it, so the loop does
        // not read it again as an option. It fails when the option was the last argument.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        if (a == "--headless") o.headless = true;
        else if (a == "--sample") o.sample = true;
        else if (a == "--check-pack") {
            o.checkPack = true;
            // The directory is optional, so the next argument is taken only if it does not begin
            // with a dash. Otherwise `assets` keeps its value, and main falls back to the default
            // directory if that is empty.
            if (i + 1 < argc && argv[i + 1][0] != '-') o.assets = argv[++i];
        }
        else if (a == "--script") { if (!value(o.script)) return false; }
        else if (a == "--log") { if (!value(o.logPath)) return false; }
        else if (a == "--audio-log") { if (!value(o.audioLogPath)) return false; }
        else if (a == "--writable") { if (!value(o.writable)) return false; }
        else if (a == "--record") { if (!value(o.record)) return false; }
        else if (a == "--assets") { if (!value(o.assets)) return false; }
        else if (a == "--monkey" || a == "--events") {
            std::string n;
            char* end = nullptr;
            if (!value(n)) return false;
            const unsigned long long v = std::strtoull(n.c_str(), &end, 10);
            // Refuses text without digits, trailing characters such as the x in "12x", and a
            // leading minus, which strtoull would accept and wrap round to a huge unsigned number.
            if (end == n.c_str() || *end || n[0] == '-') return false;
            if (a == "--monkey") {
                o.monkey = true;
                o.monkeySeed = v;
            } else {
                // The upper limit of one billion also makes the cast below lossless where long has
                // only 32 bits.
                if (v == 0 || v > 1000000000ULL) return false;
                o.monkeyEvents = static_cast<long>(v);
            }
        } else if (a == "--frames") {
            std::string n;
            if (!value(n)) return false;
            o.frames = std::atol(n.c_str());
            // atol gives 0 for text that does not start with a number, so this test refuses such
            // text together with zero and negative counts. The default of -1 can therefore only
            // mean that no limit was given.
            if (o.frames <= 0) return false;
        } else if (a == "--frame") {
            std::string f;
            // Both numbers must be read: "640x480" yields 2 conversions and passes, "640" yields 1
            // and is refused. Each side has to lie between 1 and 8192.
            if (!value(f) || std::sscanf(f.c_str(), "%dx%d", &o.width, &o.height) != 2 || o.width <= 0 ||
                o.height <= 0 || o.width > 8192 || o.height > 8192)
                return false;
        } else if (a == "--help" || a == "-h") return false;
        else {
            std::fprintf(stderr, "mommybaby: unknown option %s\n", a.c_str());
            return false;
        }
    }
    // A run is played either by the monkey or by a script, not both. The monkey switches headless
    // on by itself, and a headless run with neither of them would have nothing to play.
    if (o.monkey && !o.script.empty()) return false;
    if (o.monkey) o.headless = true;
    if (o.headless && o.script.empty() && !o.monkey) return false;
    return true;
}

std::string defaultAssets() {
    // The environment variable wins over the Resources directory under the source path that was
    // fixed at compile time.
    if (const char* env = std::getenv("MOMMYBABY_ASSETS")) return env;
    return std::string(MB_SOURCE_DIR) + "/Resources";
}

// Every log line, with the (virtual) time, into a file.
struct LogFile {
    FILE* file = nullptr;
    // Zero stands for no sink registered, which is how the destructor knows that there is nothing
    // to remove when the path was empty or the file could not be opened.
    int sink = 0;
    explicit LogFile(const std::string& path) {
        if (path.empty()) return;
        file = std::fopen(path.c_str(), "w");
        if (!file) {
            std::fprintf(stderr, "mommybaby: cannot write log %s\n", path.c_str());
            return;
        }
        // Times in the file count from this moment. The headless run switches to virtual time
        // before it makes its LogFile, so start and line times come from the same clock.
        double start = engine::Clock::now();
        // The sink captures `this`, so the object has to stay at its address for as long as the
        // sink is registered.
        sink = engine::Log::addSink([this, start](const std::string& line) {
            std::fprintf(file, "%.3f %s\n", engine::Clock::now() - start, line.c_str());
            // Flushing after each line hands it to the system at once, so the lines written before
            // a crash are still in the file.
            std::fflush(file);
        });
    }
    ~LogFile() {
        // The sink goes first because it writes to `file`; a line logged between the two steps
        // would otherwise go to a closed file.
        if (sink) engine::Log::removeSink(sink);
        if (file) std::fclose(file);
    }
};

// The desktop's host and ad bridge: addresses from settings, no ad network.
struct DesktopServices {
    engine::DesktopHost host;
    engine::DesktopAdsBackend ads;
    // Registers pointers to this object's own members, so it must outlive whatever uses them. Both
    // run functions declare it as their first local, which makes it the last to be destroyed,
    // after the application and the renderer.
    explicit DesktopServices(bool headless) {
        host.setHeadless(headless);
        engine::HostServices::setCurrent(&host);
        engine::AdsManager::getInstance()->setBackend(&ads);
    }
    ~DesktopServices() {
        engine::AdsManager::getInstance()->setBackend(nullptr);
        engine::HostServices::setCurrent(nullptr);
    }
};

// Plays a script or the monkey without a window. The clock, the network mode and the audio backend
// are set before the application launches, so the launch already runs under them. Returns 1 when
// the launch or a script line fails; a monkey run that gets to its report returns 0.
int runHeadless(const Options& o) {
    DesktopServices services(true);
    engine::Clock::useVirtualTime(engine::Clock::kVirtualStart);
    // Each response at the first frame after its request: the same script gives the same run.
    engine::HttpClient::setLockstep(true);
    LogFile logFile(o.logPath);
    if (!o.audioLogPath.empty())
        engine::AudioEngine::setBackend(std::make_unique<engine::RecordingAudioBackend>(o.audioLogPath));
    else
        engine::AudioEngine::setBackend(std::make_unique<engine::RecordingAudioBackend>());
    engine::Director& director = engine::Director::instance();
    // The frame size is set before the launch, and the offscreen renderer gets the same
    // dimensions.
    director.setFrameSize(engine::Size(static_cast<float>(o.width), static_cast<float>(o.height)));
    auto renderer = engine::SdlRenderer::createOffscreen(o.width, o.height);

    std::unique_ptr<engine::Application> app = o.sample ? makeSampleApplication() : makeApplication();
    if (!app->applicationDidFinishLaunching()) return 1;
    // The first frame is drawn as a window would draw it; later ones only for screenshots.
    director.setRenderer(renderer.get());
    // A step of zero draws the first frame without moving game time forward.
    director.mainLoop(0);
    // Detaching the renderer from the director keeps the steps that follow from drawing. The
    // monkey and the script runner are handed the renderer themselves for the frames they do want.
    director.setRenderer(nullptr);
    logStartup();

    if (o.monkey) {
        if (o.logPath.empty()) engine::Log::setEchoToStderr(false);   // the report is what a long run reads
        Monkey monkey(o.monkeySeed, renderer.get());
        // A picture every 50 events: the default run of 2000 events asks for about 40.
        const MonkeyReport r = monkey.run(o.monkeyEvents, 50);
        engine::UserDefaults::instance().flush();
        director.reset();
        engine::AudioEngine::end();
        std::printf("monkey: seed %llu, frame %dx%d: %ld events, %ld frames, %ld slow (slowest %.2f s), %ld ends asked\n",
                    o.monkeySeed, o.width, o.height, r.events, r.frames, r.slowEvents, r.slowestEventSeconds,
                    r.endsRequested);
        std::printf("monkey: scenes:");
        for (const auto& [name, n] : r.scenes) std::printf(" %s=%ld", name.c_str(), n);
        std::printf("\nmonkey: rows:");
        for (int row : r.rows) std::printf(" %d", row);
        std::printf("\nmonkey: tools (%zu):", r.tools.size());
        for (const auto& t : r.tools) std::printf(" %s", t.c_str());
        std::printf("\n");
        return 0;
    }

    engine::ScriptRunner runner;
    runner.setRenderer(renderer.get());
    devtools::addScriptCommands(runner);
    // The count of failed lines is kept until after the shutdown steps, so saved settings are
    // flushed even when the script failed.
    int failed = runner.runFile(o.script);
    engine::UserDefaults::instance().flush();
    director.reset();
    engine::AudioEngine::end();
    if (failed) std::fprintf(stderr, "mommybaby: %d script line(s) failed\n", failed);
    return failed ? 1 : 0;
}

// Runs the game in a window until it is closed, the director ends or the frame limit is reached.
// Each round handles the waiting input, advances the game by one fixed step and then sleeps until
// the next frame is due. Input passes through the recorder on its way to the engine.
int runWindow(const Options& o) {
    DesktopServices services(false);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "mommybaby: SDL_Init failed: %s\n", SDL_GetError());
        return 1;
    }
    LogFile logFile(o.logPath);
    SDL_Window* window = SDL_CreateWindow("Mommy & Baby", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                          o.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::fprintf(stderr, "mommybaby: cannot open a window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    auto renderer = engine::SdlRenderer::createForWindow(window);
    if (!renderer) {
        // Nothing but the window and SDL itself has to be undone at this point, in the reverse
        // order of their creation.
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    engine::Director& director = engine::Director::instance();
    int pw = 0, ph = 0;
    // The window was made with high-DPI allowed, so its drawable area can have more pixels than
    // the size asked for. The director's frame size is therefore taken from the renderer, in
    // pixels.
    SDL_GetRendererOutputSize(renderer->sdlRenderer(), &pw, &ph);
    director.setFrameSize(engine::Size(static_cast<float>(pw), static_cast<float>(ph)));
    director.setRenderer(renderer.get());

    engine::ScriptRecorder recorder;
    if (!o.record.empty()) recorder.open(o.record);
    if (!o.audioLogPath.empty())
        engine::AudioEngine::setBackend(std::make_unique<engine::RecordingAudioBackend>(o.audioLogPath));

    std::unique_ptr<engine::Application> app = o.sample ? makeSampleApplication() : makeApplication();
    if (!app->applicationDidFinishLaunching()) return 1;
    bool firstFrame = true;
    long framesLeft = o.frames;

    // Mouse pixels (window points) to engine coordinates.
    auto toEngine = [&](int x, int y) {
        // Mouse events arrive in window points, so they are scaled to pixels first: in a window
        // 768 points wide with 1536 pixels, x = 100 becomes 200. `pw` and `ph` are captured by
        // reference, so a resize handled in the loop is taken into account from then on.
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        float sx = static_cast<float>(pw) / static_cast<float>(ww), sy = static_cast<float>(ph) / static_cast<float>(wh);
        return director.convertToEngine(engine::Vec2(static_cast<float>(x) * sx, static_cast<float>(y) * sy));
    };
    engine::TouchInput& touches = engine::TouchInput::instance();
    // `mouseDown` keeps the touch stream well formed: a second press is ignored while one is held,
    // and a move or release is passed on only after a press. The single finger always has id 0.
    bool mouseDown = false, quit = false;
    using clock = std::chrono::steady_clock;
    auto next = clock::now();
    // Read after the launch, since the application may set the interval there, as the sample does
    // with 1/60 of a second.
    const auto frame = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(director.getAnimationInterval()));
    while (!quit && !director.isEnding()) {
        SDL_Event e;
        // The whole queue is emptied before the step, so input that has already arrived takes
        // effect in this frame.
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT: quit = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    // Refreshes the same `pw` and `ph` that the mouse conversion uses, so touches
                    // and drawing agree on the new size.
                    SDL_GetRendererOutputSize(renderer->sdlRenderer(), &pw, &ph);
                    director.setFrameSize(engine::Size(static_cast<float>(pw), static_cast<float>(ph)));
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && !mouseDown) {
                    mouseDown = true;
                    engine::Vec2 p = toEngine(e.button.x, e.button.y);
                    recorder.touch("down", 0, p);
                    touches.down(0, p);
                }
                break;
            case SDL_MOUSEMOTION:
                if (!mouseDown) touches.hover(toEngine(e.motion.x, e.motion.y));  // the inspector's pointer
                if (mouseDown) {
                    engine::Vec2 p = toEngine(e.motion.x, e.motion.y);
                    recorder.touch("move", 0, p);
                    touches.move(0, p);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && mouseDown) {
                    mouseDown = false;
                    engine::Vec2 p = toEngine(e.button.x, e.button.y);
                    recorder.touch("up", 0, p);
                    touches.up(0, p);
                }
                break;
            case SDL_KEYDOWN:
                // Auto-repeat is dropped, so a key held down counts as one press; without this a
                // held Escape would go back again and again.
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
                    recorder.line("key back");
                    // The back key first takes the keyboard away from a text field being edited.
                    if (!engine::TextField::handleKey(engine::TextFieldKey::Escape)) director.keypadDispatcher().dispatchBack();
                } else if ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
                           engine::TextField::handleKey(engine::TextFieldKey::Return)) {
                    // The text field is asked within the condition, so Return is recorded only
                    // when a field took it. Backspace works the same way.
                    recorder.line("key return");
                } else if (e.key.keysym.sym == SDLK_BACKSPACE && engine::TextField::handleKey(engine::TextFieldKey::Backspace)) {
                    recorder.line("key backspace");
                } else if (e.key.keysym.sym == SDLK_F1) {
                    devtools::toggleInspector();
                    // The toggle comes first, so the recorded word names the state the inspector
                    // is now in.
                    recorder.line(devtools::Inspector::instance().isEnabled() ? "inspect on" : "inspect off");
                } else if (e.key.keysym.sym == SDLK_F5) {
                    recorder.line("reload");
                    devtools::reload();
                } else if (e.key.keysym.sym == SDLK_F9) {
                    recorder.line("background");
                    // F9 and F10 call the application's background and foreground callbacks
                    // directly, so both can be tried without leaving the window.
                    app->applicationDidEnterBackground();
                } else if (e.key.keysym.sym == SDLK_F10) {
                    recorder.line("foreground");
                    app->applicationWillEnterForeground();
                }
                break;
            case SDL_TEXTINPUT:
                // Text that no field accepted is left out of the recording.
                if (engine::TextField::handleTextInput(e.text.text)) recorder.line(std::string("type ") + e.text.text);
                break;
            default: break;
            }
        }
        // Fixed steps, so a recorded session replays exactly.
        director.mainLoop(static_cast<float>(director.getAnimationInterval()));
        if (firstFrame) {
            firstFrame = false;
            logStartup();
        }
        // Counts only when a limit was given. With 3 frames the counter goes 2, 1, 0, and the loop
        // ends after the third step.
        if (o.frames > 0 && --framesLeft <= 0) quit = true;
        // Written after the step, so in the recording a frame follows the input that was handled
        // before it.
        recorder.frame(director.getAnimationInterval());
        if (!director.isAnimating()) SDL_Delay(1);
        // The due time advances by a fixed amount and not from the moment the work ended, so small
        // delays do not add up. A frame that overruns resets it to now: after a 50 ms frame at 60
        // per second the game carries on from there and does not rush through steps to catch up.
        next += frame;
        auto now = clock::now();
        if (next > now) std::this_thread::sleep_for(next - now);
        else next = now;
    }
    recorder.close();
    engine::UserDefaults::instance().flush();
    // The renderer is detached before it is destroyed below, so the director is not left with a
    // dangling pointer. SDL's own objects then go in dependency order: renderer, window, SDL
    // itself.
    director.setRenderer(nullptr);
    director.reset();
    app.reset();
    engine::AudioEngine::end();
    renderer.reset();
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        usage();
        return 2;
    }
    // The pack check sets the asset root itself and needs neither a window nor an application, so
    // it branches off before the rest of the set-up.
    if (o.checkPack) return runPackCheck(o.assets.empty() ? defaultAssets() : o.assets);
    // The directories have to be in place before either run starts, because the application loads
    // its files during launch.
    engine::FileUtils::instance().setAssetRoot(o.assets.empty() ? defaultAssets() : o.assets);
    if (!o.writable.empty()) engine::FileUtils::instance().setWritableDir(o.writable);
    return o.headless ? runHeadless(o) : runWindow(o);
}
