/*
 * Plays the dress-up scene by touch at three frame sizes and saves pictures of it and of the show
 * that follows. Each round builds its own harness and offscreen renderer, puts on one piece of
 * each category and then runs the show, which gets the choices through the global outfit memory.
 * That memory is emptied before and after a round, and the shared caches and the director are
 * reset at its end, so that one size does not carry over into the next.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/anim/ArmatureDataManager.h"
#include "engine/director/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/Button.h"
#include "kids/KSSprite.h"
#include "kids/KSVisibleRect.h"
#include "kids/Singleton.h"
#include "kids/SoundPlayer.h"
#include "leisure/DressUpLLayer.h"
#include "leisure/DressUpShow.h"
#include "leisure/ListTableViewNode1.h"
#include "leisure/OutfitMemory.h"
#include "support/GameScreen.h"
#include "support/Harness.h"
#include "support/Screenshot.h"

using namespace engine;

namespace {

// The middle is worked out in the node's own space and then converted, so it can serve as a touch
// point however deep the node sits in the scene.
Vec2 centre(Node* node) {
    const Size& s = node->getContentSize();
    return node->convertToWorldSpace(Vec2(s.width * 0.5f, s.height * 0.5f));
}

// On three screen shapes: the dress-up scene with a blouse lifted on its way to the mother, the
// scene with a piece of every category put on by touch, and the show with that outfit.
TEST(DressUpShot, MidDragDressedAndTheShowOnThreeScreenShapes) {
    struct Frame { int w, h; const char* name; };
    for (Frame f : {Frame{768, 1024, "768x1024"}, Frame{540, 1170, "540x1170"}, Frame{1200, 1200, "1200x1200"}}) {
        SCOPED_TRACE(f.name);
        outfit::forget();
        mbtest::Harness::Options o;
        o.frame = Size(float(f.w), float(f.h));
        mbtest::Harness h(o);
        mbtest::fitGameScreen();
        SoundPlayer* sound = Singleton<SoundPlayer>::getInstance();
        // switchAudio toggles, so it may be called only while the sound is off.
        if (!sound->m_audioOn) sound->switchAudio();
        auto renderer = SdlRenderer::createOffscreen(f.w, f.h);
        ASSERT_NE(renderer, nullptr);
        // Drawn only for the shots: the frames in between need no pictures.
        auto save = [&](const std::string& what) {
            Director::instance().setRenderer(renderer.get());
            h.step();
            const std::string path = mbtest::screenshotPath(std::string("dressup_") + what + "_" + f.name + ".png");
            EXPECT_TRUE(renderer->saveScreenshot(path)) << path;
            std::printf("screenshot: %s\n", path.c_str());
            // The renderer is declared after the harness and so is destroyed before it; the
            // director must not keep the pointer beyond a shot.
            Director::instance().setRenderer(nullptr);
        };

        h.run(DressUpLLayer::scene(""));
        auto* layer = h.findFirst<DressUpLLayer>();
        ASSERT_NE(layer, nullptr);
        h.advance(3.1);
        for (int id = 0; id < outfit::kCategoryCount; ++id) {
            // Ids 0 to 3 are the mother's and 4 to 7 the baby's, but the list is indexed from 0 to
            // 3 for both. It is switched once, at id 4, and id 5 then means button 1.
            if (id == 4) h.tap(centre(layer->getBabyPlate()) - Vec2(90, 0));
            Button* category = layer->getCategoryList()->buttonAt(id % 4);
            ASSERT_NE(category, nullptr);
            Vec2 spot = centre(category);
            if (id % 4 == 3)   // the fourth button's badge stands away from its centre
                spot = category->convertToWorldSpace(Vec2(category->getContentSize().width / 2 + (id < 4 ? 236 : 240),
                                                          category->getContentSize().height / 2 + 68));
            h.tap(spot);
            h.advance(3.1);
            ASSERT_NE(layer->getItemList(), nullptr);
            Button* item = layer->getItemList()->buttonAt(2);
            ASSERT_NE(item, nullptr);
            const Vec2 from = centre(item);
            // Resting on the item without a move lifts the piece; it must be in hand after 0.6 s.
            h.down(0, from);
            h.advance(0.6);
            ASSERT_NE(layer->getDragged(), nullptr);
            const Rect drop = DressUpLLayer::dropRect(id);
            if (id == 1) {   // the blouse: taken below its rectangle first (the column lies inside it), shot there
                const Vec2 below(from.x - 100, drop.minY() - 60);
                // Six moves, each 10 further left, end 150 left of the item's centre and 60 under
                // the rectangle; the blouse stays in hand and is not put on.
                for (int k = 0; k <= 5; ++k) {
                    h.move(0, below - Vec2(10.0f * k, 0));
                    h.step();
                }
                EXPECT_NE(layer->getDragged(), nullptr);
                EXPECT_TRUE(momUp_wex.empty());
                save("drag");
            }
            const Vec2 on = id < 4 ? Vec2(300, 450) + kids::KSVisibleRect::getDesignOffset()
                                   : Vec2(487, 560) + kids::KSVisibleRect::getDesignOffset();
            h.move(0, on);
            h.step();
            // The piece goes on during the move, while the finger is still down, so the memory is
            // read before the release.
            EXPECT_FALSE(outfit::memoryOf(id)->empty()) << id;
            h.up(0, on);
            h.advance(0.3);
        }
        h.advance(1.5);   // the sparkles have gone
        save("dressed");

        h.run(DressUpShow::scene("DressUpShow"));
        ASSERT_NE(h.findFirst<DressUpShow>(), nullptr);
        h.advance(0.5);
        save("show");
        TextureCache::instance().removeAllTextures();
        Director::instance().reset();
        ArmatureDataManager::instance().removeAll();
        outfit::forget();
    }
}

} // namespace
