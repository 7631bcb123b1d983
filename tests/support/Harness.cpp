/*
 * Runs the engine for tests on virtual time, with recorded sound, captured log lines and a
 * writable directory of its own. The constructor puts the engine's global objects into a known
 * state and the destructor shuts them down again, so two harnesses should not be alive at once.
 * Between the two, a test starts a scene with run, sends touches, and moves time on with step or
 * advance, which run the director's main loop. The find methods search the running scene's tree.
 */
#include "support/Harness.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/recording/RecordingAudioBackend.h"

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "engine/base/Clock.h"
#include "engine/data/FileUtils.h"
#include "engine/data/UserDefaults.h"
#include "engine/director/Director.h"
#include "engine/input/TouchInput.h"
#include "engine/net/HttpClient.h"
#include "kids/Singleton.h"
#include "kids/SoundPlayer.h"

namespace mbtest {

namespace fs = std::filesystem;

std::string fixture(const std::string& relative) { return std::string(MB_FIXTURES_DIR) + "/" + relative; }

Harness::Harness() : Harness(Options()) {}

Harness::Harness(const Options& options) {
    // The variable only has to exist; even an empty value turns the echo on.
    engine::Log::setEchoToStderr(options.echoLog || std::getenv("MB_TEST_ECHO_LOG") != nullptr);
    m_log = std::make_unique<engine::LogCapture>();
    engine::Clock::useVirtualTime(engine::Clock::kVirtualStart);
    engine::HttpClient::setLockstep(true);
    m_start = engine::Clock::now();

    engine::Director& director = engine::Director::instance();
    director.reset();
    director.setFrameSize(options.frame);
    director.setDesignResolutionSize(768, 1024, engine::ResolutionPolicy::NoBorder);
    director.setAnimationInterval(1.0 / 60);

    engine::FileUtils& files = engine::FileUtils::instance();
    files.setAssetRoot(options.assetRoot.empty() ? std::string(MB_RESOURCES_DIR) : options.assetRoot);
    // A directory made here is noted by makeTempDir and deleted by the destructor, while one given
    // in the options is left in place.
    m_writable = options.writableDir.empty() ? makeTempDir("writable") : options.writableDir;
    files.setWritableDir(m_writable);

    auto audio = std::make_unique<engine::RecordingAudioBackend>();
    // The plain pointer is taken before ownership moves to the engine, and is good only as long as
    // the engine keeps this backend.
    m_audio = audio.get();
    engine::AudioEngine::setBackend(std::move(audio));

    // The user defaults are read again from this writable directory, and the sound player,
    // which reads its switch from them when it is made, is made anew: each test starts on
    // saved settings of its own, as a start of the game would.
    engine::UserDefaults::instance().reset();
    delete Singleton<SoundPlayer>::t;
    Singleton<SoundPlayer>::t = nullptr;
}

bool Harness::played(const std::string& line) const {
    for (const std::string& l : m_audio->lines())
        if (l == line) return true;
    return false;
}

Harness::~Harness() {
    engine::TouchInput::instance().cancelAll();
    // Requests still out are dropped with the engine they would call back into.
    engine::HttpClient::instance().shutdown();
    engine::HttpClient::setLockstep(false);
    engine::Director::instance().reset();
    engine::AudioEngine::end();
    // The capture goes after the engine parts above, so that lines logged during their shutdown
    // are still caught.
    m_log.reset();
    for (const auto& dir : m_tempDirs) {
        std::error_code ec;
        // The error_code form reports a failed removal without throwing, since an exception
        // leaving a destructor would end the process.
        fs::remove_all(dir, ec);
    }
    engine::Log::setEchoToStderr(true);
}

std::string Harness::makeTempDir(const std::string& name) {
    std::string pattern = (fs::temp_directory_path() / ("mbtest-" + name + "-XXXXXX")).string();
    // mkdtemp writes the final name over the six X's, so it needs a writable buffer with a
    // terminating zero.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const char* made = mkdtemp(buf.data());
    std::string dir = made ? std::string(made) : pattern;
    m_tempDirs.push_back(dir);
    return dir + "/";
}

void Harness::step(int frames) {
    for (int i = 0; i < frames; ++i) engine::Director::instance().mainLoop(kFrame);
}

void Harness::advance(double seconds) {
    // Rounds to the nearest frame: with frames of 1/60 s, 0.5 s is 30 frames even if the division
    // gives 29.999.
    int frames = static_cast<int>(seconds / kFrame + 0.5);
    step(frames);
}

double Harness::now() const { return engine::Clock::now() - m_start; }

engine::Scene* Harness::run(engine::Scene* scene) {
    engine::Director& director = engine::Director::instance();
    if (director.getRunningScene()) director.replaceScene(scene);
    else director.runWithScene(scene);
    step();
    return director.getRunningScene();
}

engine::Scene* Harness::scene() const { return engine::Director::instance().getRunningScene(); }

void Harness::down(int id, engine::Vec2 p) { engine::TouchInput::instance().down(id, p); }
void Harness::move(int id, engine::Vec2 p) { engine::TouchInput::instance().move(id, p); }
void Harness::up(int id, engine::Vec2 p) { engine::TouchInput::instance().up(id, p); }
void Harness::cancel(int id) { engine::TouchInput::instance().cancel(id); }

void Harness::tap(engine::Vec2 p, int id) {
    down(id, p);
    // The step puts the press and the release in different frames.
    step();
    up(id, p);
    step();
}

void Harness::drag(engine::Vec2 a, engine::Vec2 b, double seconds, int id, bool release) {
    // At least one move is made, even for a drag of zero seconds.
    int frames = std::max(1, static_cast<int>(seconds / kFrame + 0.5));
    down(id, a);
    step();
    for (int i = 1; i <= frames; ++i) {
        // k ends at exactly 1, so the last move lands on b; with four frames the stops are at
        // 0.25, 0.5, 0.75 and 1. Without `release` the finger stays down there for the caller to
        // lift.
        float k = static_cast<float>(i) / frames;
        move(id, a + (b - a) * k);
        step();
    }
    if (release) {
        up(id, b);
        step();
    }
}

void Harness::keyBack() { engine::Director::instance().keypadDispatcher().dispatchBack(); }

engine::Node* Harness::rootNode() const { return engine::Director::instance().getRunningScene(); }

// Visits a node before its children, in child order. The children are being iterated while fn
// runs, so fn should read the tree and not change it.
void Harness::walk(engine::Node* n, const std::function<void(engine::Node*)>& fn) {
    if (!n) return;
    fn(n);
    for (engine::Node* child : n->getChildren()) walk(child, fn);
}

engine::Node* Harness::findByTag(int tag, engine::Node* root) const {
    engine::Node* found = nullptr;
    // The walk cannot stop early, so the test of `found` keeps the first match from being replaced
    // by later ones.
    walk(root ? root : rootNode(), [&](engine::Node* n) { if (!found && n->getTag() == tag) found = n; });
    return found;
}

std::vector<engine::Node*> Harness::findByClass(const std::string& className, engine::Node* root) const {
    std::vector<engine::Node*> out;
    // Names are compared for equality, so asking for a base class does not find nodes that report
    // a derived name.
    walk(root ? root : rootNode(), [&](engine::Node* n) { if (n->className() == className) out.push_back(n); });
    return out;
}

} // namespace mbtest
