#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>
#include <functional>
#include <memory>
#include <string>

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/director/Director.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "leisure/DressUpLLayer.h"
#include "leisure/DressUpShow.h"
#include "leisure/OutfitMemory.h"
#include "support/GameScreen.h"
#include "support/Harness.h"

using namespace engine;

namespace {

const char* kFolders[outfit::kCategoryCount] = {"mommy_dress/all/all_", "mommy_dress/up/up_", "mommy_dress/down/down_",
                                               "mommy_dress/glasses/glasses_", "baby_dress/all/all_", "baby_dress/up/up_",
                                               "baby_dress/down/down_", "baby_dress/glasses/glasses_"};

// Draws only the figures of a scene, on nothing, so that a pixel tells whether a figure is there.
class FigureMask {
public:
    explicit FigureMask(mbtest::Harness& h) : m_h(h) {
        m_renderer = SdlRenderer::createOffscreen(768, 1024);
        Director::instance().setRenderer(m_renderer.get());
        Director::instance().setClearColor(Color4B(0, 0, 0, 0));
    }
    ~FigureMask() {
        Director::instance().setRenderer(nullptr);
        TextureCache::instance().removeAllTextures();
    }
    bool ok() const { return m_renderer != nullptr; }
    void draw(const std::function<void(Scene*)>& build) {
        Scene* s = Scene::create();
        m_h.run(s);
        build(s);
        m_h.step();
        m_renderer->readPixels(m_pixels, m_w, m_hgt);
    }
    // Whether a figure is drawn at a point of the 768 x 1024 screen.
    bool covered(const Vec2& p) const {
        const int x = int(std::floor(p.x)), y = int(std::floor(m_hgt - p.y));
        if (x < 0 || y < 0 || x >= m_w || y >= m_hgt) return false;
        return m_pixels[(size_t(y) * m_w + x) * 4 + 3] > 40;
    }

private:
    mbtest::Harness& m_h;
    std::unique_ptr<SdlRenderer> m_renderer;
    std::vector<uint8_t> m_pixels;
    int m_w = 0, m_hgt = 0;
};

// The share of a piece's drawn pixels that land on a figure when the piece is centred at `at`.
double onFigure(FigureMask& mask, const std::string& picture, const Vec2& at) {
    Texture* t = TextureCache::instance().addImage(picture);
    if (!t) return -1;
    int in = 0, all = 0;
    for (int y = 0; y < t->height(); y += 3)
        for (int x = 0; x < t->width(); x += 3) {
            if (t->pixelAt(x, y).a < 128) continue;
            ++all;
            in += mask.covered(Vec2(at.x - t->width() / 2.0f + x, at.y + t->height() / 2.0f - y));
        }
    return all ? double(in) / all : -1;
}

// Every piece of the wardrobe lies on its figure in both scenes: in the dress-up scene on the
// armatures, in the show on the stage pictures, each at the place its scene gives its category.
// A piece drawn for one scene only, or a place that misses its figure, fails it.
TEST(DressUpFit, EveryPieceLiesOnItsFigureInTheDressUpSceneAndInTheShow) {
    mbtest::Harness h;
    mbtest::fitGameScreen();
    FigureMask mask(h);
    ASSERT_TRUE(mask.ok());
    auto& store = ArmatureDataManager::instance();
    struct Scene2 { const char* name; std::function<void(Scene*)> build; std::function<Vec2(int)> place; };
    const Scene2 scenes[] = {
        {"dress-up",
         [&](Scene* s) {
             for (auto f : {std::make_pair("Character/mommy11/mommy3", Vec2(299, 374)),
                            std::make_pair("Character/baby11/baby3", Vec2(487, 524))}) {
                 const std::string base = f.first;
                 ASSERT_TRUE(store.addExport(base + "0.png", base + "0.plist", base + ".ExportJson")) << base;
                 Armature* a = Armature::create(base.substr(base.rfind('/') + 1));
                 ASSERT_NE(a, nullptr) << base;
                 a->setPosition(f.second);
                 a->getAnimation()->playByIndex(0);
                 s->addChild(a);
             }
         },
         [](int k) { return DressUpLLayer::partPosition(k); }},
        {"show",
         [&](Scene* s) {
             for (auto f : {std::make_pair("Character/mommy111.png", Vec2(273, 468)),
                            std::make_pair("Character/baby111.png", Vec2(365, 463))}) {
                 Sprite* p = Sprite::create(f.first);
                 ASSERT_NE(p, nullptr) << f.first;
                 p->setPosition(f.second);
                 s->addChild(p);
             }
         },
         [](int k) { return DressUpShow::stagePosition(k); }},
    };
    for (const Scene2& sc : scenes) {
        mask.draw(sc.build);
        for (int k = 0; k < outfit::kCategoryCount; ++k)
            for (int i = 1; i <= 6; ++i) {
                const std::string picture = std::string("Image/MainGame/bg03_5/") + kFolders[k] + std::to_string(i) + ".png";
                const double share = onFigure(mask, picture, sc.place(k));
                EXPECT_GE(share, 0.7) << sc.name << ": " << picture;
                // The mask is no blanket: the piece a hand's width to the side is mostly off the figures.
                EXPECT_LT(onFigure(mask, picture, sc.place(k) + Vec2(k < 4 ? -250 : 250, 0)), 0.5)
                    << sc.name << ": " << picture;
                if (i == 1) std::printf("%s, category %d: %.2f of the piece on its figure\n", sc.name, k, share);
            }
    }
    store.removeAll();
}

} // namespace
