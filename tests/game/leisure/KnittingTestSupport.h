#pragma once
// A fixture that runs the knitting scene on the demo pack and plays it by real
// touches: a finger rubbing the knitting area, taps on the list buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/Button.h"
#include "kids/KSButton.h"
#include "kids/KSVisibleRect.h"
#include "kids/Singleton.h"
#include "kids/SoundPlayer.h"
#include "leisure/KinittingScene.h"
#include "leisure/ListTableViewNode.h"
#include "support/GameScreen.h"
#include "support/SceneTest.h"
#include "support/Harness.h"

namespace knittest {

constexpr const char* kConfig = "Image/MainGame/bg03_2/knitwear/kinitting.plist";
constexpr const char* kLoop = "effect play Sound/knit_01.mp3 loop=1";

class KnittingScene : public mbtest::SceneTest {
protected:
    explicit KnittingScene(engine::Size frame = engine::Size(768, 1024)) : SceneTest(frame) {}

    KinittingScene* open(const char* config = kConfig) {
        engine::Scene* s = KinittingScene::scene(config);
        if (!s) return nullptr;
        h.run(s);
        knit = h.findFirst<KinittingScene>();
        return knit;
    }
    // The scene once its opening is over (lists in and switched on).
    KinittingScene* openReady() {
        if (!open()) return nullptr;
        h.advance(3.1);
        return knit;
    }

    engine::Vec2 offset() const { return kids::KSVisibleRect::getDesignOffset(); }
    // The middle of the knitting area, on the screen.
    engine::Vec2 area() const {
        const engine::Rect& r = knit->knitRect();
        return engine::Vec2(r.midX(), r.midY()) + offset();
    }
    // Finger `id` goes down at `at` and circles there (radius 40) for `frames` frames, a move a frame.
    void rubAt(engine::Vec2 at, int frames, int id = 0, bool release = true) {
        h.down(id, at);
        h.step();
        rubMore(at, frames, id);
        if (release) {
            h.up(id, at);
            h.step();
        }
    }
    void rubMore(engine::Vec2 at, int frames, int id = 0) {
        for (int f = 0; f < frames; ++f) {
            const float a = static_cast<float>(m_angle += 0.6);
            h.move(id, at + engine::Vec2(40 * std::cos(a), 40 * std::sin(a)));
            h.step();
        }
    }
    void rub(double seconds, bool release = true) {
        rubAt(area(), static_cast<int>(std::lround(seconds / mbtest::Harness::kFrame)), 0, release);
    }

    engine::Button* patternButton(int i) const { return knit->patternList()->buttonAt(i); }
    engine::Button* colorButton(int i) const { return knit->colorList()->buttonAt(i); }
    void tapPattern(int i) {
        ASSERT_NE(patternButton(i), nullptr);
        h.tap(centre(patternButton(i)));
        h.step();
    }
    void tapColor(int i) {
        ASSERT_NE(colorButton(i), nullptr);
        h.tap(centre(colorButton(i)));
        h.step();
    }
    std::string pieceTexture() const { return knit->piece()->texturePath(); }
    float pieceY() const { return knit->piece()->getPositionY(); }
    bool loopPlaying() {
        for (const std::string& p : h.audio().loopingPaths())
            if (p == "Sound/knit_01.mp3") return true;
        return false;
    }

    KinittingScene* knit = nullptr;
    double m_angle = 0;
};

} // namespace knittest
