#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <sstream>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/runner/ScriptRunner.h"
#include "support/Harness.h"

using namespace engine;

namespace {

// Remembers every touch event with the frame it came in.
struct Tracer : TouchDelegate {
    std::vector<std::string> events;
    std::string at(const char* what, Touch* t) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "%s %d %.2f %.2f @%lu", what, t->getID(), t->getLocation().x,
                      t->getLocation().y, Director::instance().frameCount());
        return buf;
    }
    bool onTouchBegan(Touch* t) override { events.push_back(at("down", t)); return true; }
    void onTouchMoved(Touch* t) override { events.push_back(at("move", t)); }
    void onTouchEnded(Touch* t) override { events.push_back(at("up", t)); }
    void onTouchCancelled(Touch* t) override { events.push_back(at("cancel", t)); }
};

TEST(Script, ARecordedSessionReplaysTheSameTouchesInTheSameFrames) {
    std::vector<std::string> live, replayed;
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
        rec.touch("down", 0, Vec2(10.5f, 20.25f));
        h.down(0, Vec2(10.5f, 20.25f));
        frame();
        for (int i = 1; i <= 5; ++i) {
            rec.touch("move", 0, Vec2(10.5f + i, 20.25f));
            h.move(0, Vec2(10.5f + i, 20.25f));
            frame();
            frame();
        }
        rec.touch("up", 0, Vec2(15.5f, 20.25f));
        h.up(0, Vec2(15.5f, 20.25f));
        rec.close();
        live = tracer.events;
        Director::instance().touchDispatcher().removeDelegate(&tracer);
    }
    {
        mbtest::Harness h;
        Tracer tracer;
        Director::instance().touchDispatcher().addTargetedDelegate(&tracer, 0, false);
        ScriptRunner runner;
        EXPECT_EQ(runner.runFile(path), 0);
        replayed = tracer.events;
        Director::instance().touchDispatcher().removeDelegate(&tracer);
    }
    std::filesystem::remove_all(dir);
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
    EXPECT_EQ(h.log().countContaining("at most 3600"), 4);
    EXPECT_EQ(runner.runText("wait 0.5\n"), 0);
    EXPECT_EQ(Director::instance().frameCount(), start + 30);
}

} // namespace

namespace {

TEST(Script, AScriptThatCannotBeReadFailsWithALogLine) {
    mbtest::Harness h;
    const std::string dir = h.makeTempDir("scripts");
    std::filesystem::create_directories(dir + "/tour.txt");   // a directory in its place
    ScriptRunner runner;
    EXPECT_EQ(runner.runFile(dir + "/tour.txt"), 1);
    EXPECT_EQ(runner.runFile(dir + "/missing.txt"), 1);
    EXPECT_EQ(h.log().countContaining("script: cannot read " + dir + "/tour.txt"), 1);
    EXPECT_EQ(h.log().countContaining("script: cannot read " + dir + "/missing.txt"), 1);
}

} // namespace
