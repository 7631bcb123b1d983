/*
 * Checks how the director starts, replaces and fits scenes to the window, one frame at a time. A
 * scene that writes its life-cycle calls with the current frame count into a shared vector shows
 * the order in which the director calls it. The first two tests step the harness and read that
 * vector; the last one looks at scaling and coordinate conversion alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/director/Transition.h"
#include "engine/scene/Scene.h"
#include "support/Harness.h"

using namespace engine;

namespace {

class JournalScene : public Scene {
public:
    JournalScene(std::string name, std::vector<std::string>* out) : m_name(std::move(name)), m_out(out) {}
    static JournalScene* create(const std::string& name, std::vector<std::string>* out, int tag) {
        auto* s = new JournalScene(name, out);
        s->init();
        s->setTag(tag);
        s->autorelease();
        return s;
    }
    // The base class runs first in these three overrides, so an entry means that step of the
    // scene's own work is done.
    void onEnter() override { Scene::onEnter(); log("enter"); }
    void onEnterTransitionDidFinish() override { Scene::onEnterTransitionDidFinish(); log("finish"); }
    void onExit() override { Scene::onExit(); log("exit"); }

private:
    void log(const char* what) {
        // Entries look like "a:enter@0": name, event, then the frame count at the moment of the
        // call.
        m_out->push_back(m_name + ":" + what + "@" + std::to_string(Director::instance().frameCount()));
    }
    std::string m_name;
    std::vector<std::string>* m_out;
};

TEST(Director, FirstSceneEntersAndFinishesAtOnce) {
    std::vector<std::string> j;   // outlives the harness, which still reports exits
    mbtest::Harness h;
    Director::instance().runWithScene(JournalScene::create("a", &j, 70));
    // Both calls carry frame 0 because they come inside runWithScene, before any step.
    EXPECT_EQ(j, (std::vector<std::string>{"a:enter@0", "a:finish@0"}));
    EXPECT_EQ(Director::instance().getRunningScene()->getTag(), 70);
}

TEST(Director, FadeTransitionOrdersEnterFinishAndExit) {
    std::vector<std::string> j;   // outlives the harness, which still reports exits
    mbtest::Harness h;
    Director& d = Director::instance();
    d.runWithScene(JournalScene::create("old", &j, 70));
    h.step();
    // Drops the old scene's start, so that j[0] is the new scene's enter.
    j.clear();

    auto* next = JournalScene::create("new", &j, 69);
    auto* fade = TransitionFade::create(0.5f, next, Color3B::white());
    ASSERT_NE(fade, nullptr);
    d.replaceScene(fade);
    h.step();   // frame 2: the transition becomes the running scene, the new scene enters
    EXPECT_EQ(j, (std::vector<std::string>{"new:enter@1"}));
    EXPECT_EQ(d.getRunningScene(), fade);
    EXPECT_EQ(d.getRunningScene()->getTag(), -1) << "the transition has no tag";

    // Half-way (15 frames in) the colour covers everything; then it clears again.
    h.step(14);
    EXPECT_EQ(fade->overlayOpacity(), 255);
    // A fade of 0.5 s is 30 frames: 1 + 14 + 15 have now run.
    h.step(15);
    EXPECT_EQ(d.getRunningScene(), fade) << "the new scene takes over at the frame after the end";
    h.step();
    EXPECT_EQ(d.getRunningScene(), next);
    EXPECT_EQ(d.getRunningScene()->getTag(), 69);
    ASSERT_EQ(j.size(), 3u);
    // The prefix is compared without the "@frame" part, so just the order matters here.
    EXPECT_EQ(j[1].substr(0, 8), "old:exit");
    EXPECT_EQ(j[2].substr(0, 10), "new:finish");
}

TEST(Director, NoBorderFitCropsTheLongerSide) {
    mbtest::Harness::Options o;
    o.frame = Size(1536, 1536);   // square: twice the width, 1.5x the height
    mbtest::Harness h(o);
    Director& d = Director::instance();
    EXPECT_FLOAT_EQ(d.getScaleX(), 2.0f);
    Size visible = d.getVisibleSize();
    EXPECT_FLOAT_EQ(visible.width, 768);
    // The larger scale, 2, wins over 1.5, so 1536 / 2 = 768 of the 1024 units of height show. The
    // 256 cut off are split evenly, which puts the origin at 128 and the top edge at 128 + 768 =
    // 896.
    EXPECT_FLOAT_EQ(visible.height, 768);
    EXPECT_FLOAT_EQ(d.getVisibleOrigin().y, 128);
    // The window's top-left pixel is the visible area's top-left corner.
    Vec2 p = d.convertToEngine(Vec2(0, 0));
    EXPECT_FLOAT_EQ(p.x, 0);
    EXPECT_FLOAT_EQ(p.y, 896);
    Vec2 back = d.convertToPixels(p);
    EXPECT_FLOAT_EQ(back.x, 0);
    EXPECT_FLOAT_EQ(back.y, 0);
}

} // namespace
