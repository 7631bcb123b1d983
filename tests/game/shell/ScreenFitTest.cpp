// The home screen, its privacy question and the map menu laid out on the three
// screen shapes the game is played on: whole on the screen, nothing on top of
// anything else, no gap in the background.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Armature.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/platform/ads/AdsManager.h"
#include "engine/platform/ads/scripted/ScriptedAdsBackend.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/scene/Scene.h"
#include "kids/KSButton.h"
#include "kids/Singleton.h"
#include "kids/SoundPlayer.h"
#include "services/AdsHelper.h"
#include "shell/HomeScene.h"
#include "shell/TWPopLayer.h"
#include "support/GameScreen.h"
#include "support/Harness.h"

using namespace engine;

namespace {

Rect worldBox(Node* n) {
    const Size s = n->getContentSize();
    const Vec2 a = n->convertToWorldSpace(Vec2(0, 0)), b = n->convertToWorldSpace(Vec2(s.width, s.height));
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

bool overlap(const Rect& a, const Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

class ScreenFit : public ::testing::TestWithParam<Size> {
protected:
    ScreenFit() : h(options(GetParam())) {}
    static mbtest::Harness::Options options(Size frame) {
        mbtest::Harness::Options o;
        o.frame = frame;
        return o;
    }
    void SetUp() override {
        AdsManager::getInstance()->setBackend(&ads);
        AdsHelper::shareAdsHelper()->resetForTests();
        SoundPlayer* sound = Singleton<SoundPlayer>::getInstance();
        if (!sound->m_audioOn) sound->switchAudio();
        mbtest::fitGameScreen();
        h.run(HomeScene::scene("homescene"));
        home = HomeScene::Get();
        ASSERT_NE(home, nullptr);
        h.advance(3.6);   // the buttons have arrived
        screen = Director::instance().getVisibleSize();
    }
    void TearDown() override {
        Director::instance().setRenderer(nullptr);
        TextureCache::instance().removeAllTextures();
        AdsManager::getInstance()->setBackend(nullptr);
    }
    void expectOnScreen(Node* n, const char* what) {
        const Rect r = worldBox(n);
        EXPECT_GE(r.minX(), 0) << what;
        EXPECT_GE(r.minY(), 0) << what;
        EXPECT_LE(r.maxX(), screen.width) << what;
        EXPECT_LE(r.maxY(), screen.height) << what;
    }

    ScriptedAdsBackend ads;
    mbtest::Harness h;
    HomeScene* home = nullptr;
    Size screen;
};

TEST_P(ScreenFit, TheHomeButtonsArriveWholeOnTheScreenAndApart) {
    struct Named { kids::KSButton* button; const char* name; };
    const std::vector<Named> buttons = {{home->playButton(), "play"}, {home->moreButton(), "more games"},
                                        {home->musicButton(), "music"}, {home->privacyButton(), "privacy"}};
    for (const Named& b : buttons) expectOnScreen(b.button, b.name);
    for (std::size_t i = 0; i < buttons.size(); ++i)
        for (std::size_t j = i + 1; j < buttons.size(); ++j)
            EXPECT_FALSE(overlap(worldBox(buttons[i].button), worldBox(buttons[j].button)))
                << buttons[i].name << " and " << buttons[j].name;
}

// Drawn: no pixel of the screen is left black, above the garden, beside it or
// between it and the bottom bar.
TEST_P(ScreenFit, TheHomeGardenFillsTheWholeScreen) {
    const Size frame = GetParam();
    auto renderer = SdlRenderer::createOffscreen(static_cast<int>(frame.width), static_cast<int>(frame.height));
    ASSERT_NE(renderer, nullptr);
    Director::instance().setRenderer(renderer.get());
    h.step();
    int black = 0, samples = 0;
    for (float y = 1; y < screen.height; y += 7)
        for (float x = 1; x < screen.width; x += 31) {
            const Color4B c = renderer->pixelAtPoint(Vec2(x, y));
            black += (c.r < 8 && c.g < 8 && c.b < 8);
            ++samples;
        }
    EXPECT_EQ(black, 0) << "of " << samples << " samples";
    // No seam down either side above the bottom bar (whose flowers may touch an edge): the
    // garden reaches past the edges, its outermost pixels look like the ones just inside.
    const float px = screen.width / frame.width;   // one pixel in design units
    int seams = 0, rows = 0;
    for (float y = 200; y < screen.height; y += 13, ++rows)
        for (float edge : {px * 0.5f, screen.width - px * 0.5f}) {
            const float inside = edge < screen.width / 2 ? edge + 1.5f * px : edge - 1.5f * px;
            const Color4B a = renderer->pixelAtPoint(Vec2(edge, y)), b = renderer->pixelAtPoint(Vec2(inside, y));
            const bool seam = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 90;
            seams += seam;
        }
    // A drawing's own outline may meet an edge here and there; a seam runs all the way down.
    EXPECT_LT(seams, rows / 10) << "of " << 2 * rows << " edge samples";
    Director::instance().setRenderer(nullptr);
}

TEST_P(ScreenFit, TheMapMenuButtonsStandApart) {
    home->mapButtonWithIndex(6, 1);
    h.advance(1.0);
    TWPopLayer* menu = nullptr;
    for (Node* n : home->getChildren())
        if (auto* m = dynamic_cast<TWPopLayer*>(n); m && n->getZOrder() == 100) menu = m;
    ASSERT_NE(menu, nullptr);
    std::vector<kids::KSButton*> buttons;
    for (Node* n : menu->getBgArmature()->getChildren())
        for (Node* item : n->getChildren())
            if (auto* b = dynamic_cast<kids::KSButton*>(item)) buttons.push_back(b);
    ASSERT_EQ(buttons.size(), 4u);
    for (kids::KSButton* b : buttons) expectOnScreen(b, "map button");
    for (std::size_t i = 0; i < buttons.size(); ++i)
        for (std::size_t j = i + 1; j < buttons.size(); ++j)
            EXPECT_FALSE(overlap(worldBox(buttons[i]), worldBox(buttons[j])))
                << "codes " << buttons[i]->getUserCode() << " and " << buttons[j]->getUserCode();
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenFit, ::testing::Values(Size(768, 1024), Size(540, 1170), Size(1200, 1200)),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             return std::to_string(static_cast<int>(info.param.width)) + "x" +
                                    std::to_string(static_cast<int>(info.param.height));
                         });

// The privacy question's OK and Cancel labels stand 110 right and left of its
// middle and 80 below it: each sits in the middle of its pill.
TEST(PrivacyQuestion, EachLabelSitsInTheMiddleOfItsPill) {
    mbtest::Harness h;
    RefPtr<Texture> panel(Texture::createWithFile("Image/EAR-UI/pop_ban.png"));
    ASSERT_NE(panel.get(), nullptr);
    const int cy = panel->height() / 2 + 80;   // picture rows run downwards
    for (int dx : {-110, 110}) {
        SCOPED_TRACE(dx);
        const int cx = panel->width() / 2 + dx;
        const Color4B fill = panel->pixelAt(cx, cy);
        auto differs = [&](int x, int y) {
            const Color4B c = panel->pixelAt(x, y);
            return std::abs(c.r - fill.r) + std::abs(c.g - fill.g) + std::abs(c.b - fill.b) > 60;
        };
        int up = 0, down = 0, left = 0, right = 0;
        while (up < 200 && !differs(cx, cy - up)) ++up;
        while (down < 200 && !differs(cx, cy + down)) ++down;
        while (left < 300 && !differs(cx - left, cy)) ++left;
        while (right < 300 && !differs(cx + right, cy)) ++right;
        EXPECT_NEAR(up, down, 3);
        EXPECT_NEAR(left, right, 3);
        EXPECT_GT(up + down, 40) << "no pill under the label";
    }
}

} // namespace
