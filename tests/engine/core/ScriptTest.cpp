/*
 * Tests the text scripts that drive the engine without a window. One test records a live touch
 * session, replays the file in a fresh harness and compares the two event lists; others feed
 * script text straight to the runner. The runner returns the number of lines that failed, and the
 * tests check this along with the frame count and the log. The last test leaves scripts aside and
 * checks the director's overlay.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <sstream>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/runner/ScriptRunner.h"
#include "engine/scene/Scene.h"
#include "support/Harness.h"

using namespace engine;

namespace {

// Remembers every touch event with the frame it came in.
struct Tracer : TouchDelegate {
    std::vector<std::string> events;
    std::string at(const char* what, Touch* t) {
        char buf[96];
        // The frame count is part of the text, so a touch replayed one frame late makes the lists
        // differ.
        std::snprintf(buf, sizeof buf, "%s %d %.2f %.2f @%lu", what, t->getID(), t->getLocation().x,
                      t->getLocation().y, Director::instance().frameCount());
        return buf;
    }
    // Claiming the touch is what brings its later moves and its end to this delegate.
    bool onTouchBegan(Touch* t) override { events.push_back(at("down", t)); return true; }
    void onTouchMoved(Touch* t) override { events.push_back(at("move", t)); }
    void onTouchEnded(Touch* t) override { events.push_back(at("up", t)); }
    void onTouchCancelled(Touch* t) override { events.push_back(at("cancel", t)); }
};

TEST(Script, ARecordedSessionReplaysTheSameTouchesInTheSameFrames) {
    std::vector<std::string> live, replayed;
    // The process id keeps test processes that run side by side out of each other's directory.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("mb-record-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "session.txt").string();
    {
        mbtest::Harness h;
        Tracer tracer;
        Director::instance().touchDispatcher().addTargetedDelegate(&tracer, 0, false);
        ScriptRecorder rec;
        ASSERT_TRUE(rec.open(path));
        // The window loop: each frame, its events, then the frame itself.
        auto frame = [&] { rec.frame(1.0 / 60); h.step(); };
        for (int i = 0; i < 10; ++i) frame();
        // The recorder hears of an event before the frame that follows it, in the same order as
        // the engine. Both sides therefore see the down after ten frames.
        rec.touch("down", 0, Vec2(10.5f, 20.25f));
        h.down(0, Vec2(10.5f, 20.25f));
        frame();
        // Two frames pass after each move, so the file has to keep the gaps between events as well
        // as the events.
        for (int i = 1; i <= 5; ++i) {
            rec.touch("move", 0, Vec2(10.5f + i, 20.25f));
            h.move(0, Vec2(10.5f + i, 20.25f));
            frame();
            frame();
        }
        // No frame follows the release, so the recording ends on an event.
        rec.touch("up", 0, Vec2(15.5f, 20.25f));
        h.up(0, Vec2(15.5f, 20.25f));
        // Closed before the second block reads the same file.
        rec.close();
        live = tracer.events;
        // The dispatcher was given the address of a local object, which is about to go out of
        // scope.
        Director::instance().touchDispatcher().removeDelegate(&tracer);
    }
    {
        // A new harness starts the frame count over; the "@" numbers could not match otherwise.
        mbtest::Harness h;
        Tracer tracer;
        Director::instance().touchDispatcher().addTargetedDelegate(&tracer, 0, false);
        ScriptRunner runner;
        EXPECT_EQ(runner.runFile(path), 0);
        replayed = tracer.events;
        Director::instance().touchDispatcher().removeDelegate(&tracer);
    }
    std::filesystem::remove_all(dir);
    // One down, five moves and one up. The check also keeps two empty lists from passing as equal.
    ASSERT_EQ(live.size(), 7u);
    EXPECT_EQ(replayed, live);
}

TEST(Script, KeysAndWaitsDriveTheEngine) {
    mbtest::Harness h;
    struct Back : KeypadDelegate {
        int n = 0;
        void keyBackClicked() override { ++n; }
    } back;
    Director::instance().keypadDispatcher().addDelegate(&back);
    ScriptRunner runner;
    EXPECT_EQ(runner.runText("wait 1.5\nkey back\n# a comment\n\nkey back # twice\n"), 0);
    // 1.5 s at 60 frames a second is 90; the key lines add no frames.
    EXPECT_EQ(Director::instance().frameCount(), 90u);
    EXPECT_EQ(back.n, 2);
    EXPECT_EQ(runner.runText("key front\nbackground\nscreenshot x.png\n"), 3)
        << "unknown key, no application, no renderer";
    Director::instance().keypadDispatcher().removeDelegate(&back);
}

} // namespace

namespace {

// Waits and drags longer than an hour of virtual time are refused (a wait of 1e8 s once
// turned into billions of frames, or into a count that does not fit an int).
TEST(Script, WaitsAndDragsBeyondAnHourAreRefused) {
    mbtest::Harness h;
    ScriptRunner runner;
    const unsigned long start = Director::instance().frameCount();
    EXPECT_EQ(runner.runText("wait 100000000\nwait 1e300\nwait 3600.5\ndrag 0 0 10 10 1e9\nwait nan\ndrag 0 0 1 1 inf\n"), 6);
    EXPECT_EQ(Director::instance().frameCount(), start);
    // Six lines fail but four log the limit, which matches the four finite durations; nan and inf
    // are the other two.
    EXPECT_EQ(h.log().countContaining("at most 3600"), 4);
    // The refused lines leave the runner usable: 0.5 s still gives 30 frames.
    EXPECT_EQ(runner.runText("wait 0.5\n"), 0);
    EXPECT_EQ(Director::instance().frameCount(), start + 30);
}

} // namespace

namespace {

TEST(Script, AScriptThatCannotBeReadFailsWithALogLine) {
    mbtest::Harness h;
    const std::string dir = h.makeTempDir("scripts");
    // On Linux a directory can be opened for reading and fail just at the read, so this is a
    // different failure from the missing file below.
    std::filesystem::create_directories(dir + "/tour.txt");   // a directory in its place
    ScriptRunner runner;
    EXPECT_EQ(runner.runFile(dir + "/tour.txt"), 1);
    EXPECT_EQ(runner.runFile(dir + "/missing.txt"), 1);
    EXPECT_EQ(h.log().countContaining("script: cannot read " + dir + "/tour.txt"), 1);
    EXPECT_EQ(h.log().countContaining("script: cannot read " + dir + "/missing.txt"), 1);
}

// Commands of the program's own: the handler gets the rest of the line; refusing it fails the line.
TEST(Script, ProgramCommandsGetTheirArgumentsAndCanRefuseThem) {
    mbtest::Harness h;
    ScriptRunner runner;
    std::vector<std::string> heard;
    runner.addCommand("inspect", [&](const std::string& args) {
        // Arguments arrive without the blanks around them: "  off  " is heard as "off".
        heard.push_back(args);
        return args == "on" || args == "off";
    });
    // Two failures: the handler refuses "sideways", and "reload" has no handler, so it does not
    // show up in the heard list.
    EXPECT_EQ(runner.runText("inspect on\ninspect   off  \ninspect sideways\nreload\n"), 2);
    EXPECT_EQ(heard, (std::vector<std::string>{"on", "off", "sideways"}));
    EXPECT_TRUE(h.log().contains("script: line 3: bad arguments: inspect sideways"));
    EXPECT_TRUE(h.log().contains("script: line 4: unknown command: reload"));
}

// The director's overlay is drawn over the running scene, after it, each drawn frame; a reset
// takes it away.
TEST(Script, TheOverlayIsDrawnAfterTheSceneUntilTheDirectorIsReset) {
    mbtest::Harness h;
    std::vector<std::string> drawn;
    struct Marker : Node {
        std::vector<std::string>* out = nullptr;
        void draw(Renderer&, const AffineTransform&) override { out->push_back("scene"); }
    };
    auto* marker = new Marker;
    // Set before the scene runs, because draw() writes through this pointer without checking it.
    marker->out = &drawn;
    marker->autorelease();
    Scene* scene = Scene::create();
    scene->addChild(marker);
    h.run(scene);
    auto renderer = SdlRenderer::createOffscreen(64, 64);
    ASSERT_NE(renderer, nullptr);
    Director& d = Director::instance();
    d.setRenderer(renderer.get());
    d.setOverlay([&](Renderer&) { drawn.push_back("overlay"); });
    // Forgets whatever was drawn while setting up, leaving the one drawScene below.
    drawn.clear();
    d.drawScene();
    EXPECT_EQ(drawn, (std::vector<std::string>{"scene", "overlay"}));
    d.setRenderer(nullptr);
    d.reset();
    // The new scene has no marker, so an entry after this point could come from the overlay alone.
    h.run(Scene::create());
    // The renderer is put back so that the empty list is not merely due to having nothing to draw
    // with.
    d.setRenderer(renderer.get());
    drawn.clear();
    d.drawScene();
    EXPECT_TRUE(drawn.empty());
    // The director was handed a raw pointer, which must be withdrawn before the local owner of the
    // renderer goes.
    d.setRenderer(nullptr);
}

} // namespace
