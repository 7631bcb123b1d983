#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/anim/ArmatureDataManager.h"
#include "engine/director/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "kids/KSButton.h"
#include "kids/KSMenu.h"
#include "kids/KSProgressBar.h"
#include "kids/KSVisibleRect.h"
#include "support/Harness.h"
#include "support/Screenshot.h"
#include "treatment/Role.h"

using engine::Color4B;
using engine::Vec2;

namespace {

bool near(Color4B a, Color4B b, int tolerance = 4) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string str(Color4B c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

// The toolkit's pieces drawn together offscreen with the demo pack's pictures:
// a bar part-filled, a pressed (dimmed) button beside its plain twin, and the
// mother in the middle of a movement.
TEST(ToolkitScene, DrawsABarAPressedButtonAndThePatientMidMovement) {
    mbtest::Harness h;
    auto renderer = engine::SdlRenderer::createOffscreen(768, 1024);
    ASSERT_NE(renderer, nullptr);
    engine::Director::instance().setRenderer(renderer.get());
    kids::KSVisibleRect::setupVisibleRect(engine::Size(768, 1024), engine::Size(768, 1024));

    h.run(engine::Scene::create());
    h.scene()->addChild(engine::ColorLayer::create(Color4B(250, 236, 222, 255)));

    // The tools' bar, 230 x 80 at (384, 136), over its own picture, filled to 40 %:
    // x 269..499, the fill ends near 361. The filling is tinted so it shows.
    kids::KSProgressBar* bar = kids::KSProgressBar::create("Image/MainGame/di.png");
    ASSERT_NE(bar, nullptr);
    bar->setAnchorPoint(Vec2(0.5f, 0.5f));
    kids::KSVisibleRect::setPosition(bar, 384, 136, kids::BorderNone, kids::BorderBottom);
    bar->setBackground(engine::Sprite::create("Image/MainGame/di.png"));
    bar->m_progressTimer->getSprite()->setColor(engine::Color3B(120, 220, 120));
    h.scene()->addChild(bar, 10);
    bar->increase(40);

    // Two home buttons, 110 x 110, at (150, 900) and (618, 900); the first is held down.
    kids::KSButton* held = kids::KSButton::create(engine::Sprite::create("Image/EAR-UI/home.png"), nullptr);
    kids::KSButton* plain = kids::KSButton::create(engine::Sprite::create("Image/EAR-UI/home.png"), nullptr);
    ASSERT_NE(held, nullptr);
    ASSERT_NE(plain, nullptr);
    held->setPosition(150, 900);
    plain->setPosition(618, 900);
    h.scene()->addChild(kids::KSMenu::create(held, plain, nullptr), 10);

    // The mother, smiling.
    Role* role = Role::create("Character/mommy1/mommy1", Vec2(384, 560), "mommy1");
    ASSERT_NE(role->m_armature, nullptr);
    h.scene()->addChild(role->getlayer(), 2);
    role->playNormalAnimation(0, 1, -1);
    h.advance(0.3);
    role->m_armature->getAnimation()->play("smile");
    h.advance(0.55);   // the bar's steps have finished animating; the smile is under way
    h.down(0, {150, 900});
    h.step();

    engine::ArmatureAnimation* animation = role->m_armature->getAnimation();
    EXPECT_EQ(animation->getCurrentMovementID(), "smile");
    EXPECT_GT(animation->getCurrentFrame(), 10.0f);
    EXPECT_LT(animation->getCurrentFrame(), 70.0f);
    EXPECT_FLOAT_EQ(bar->m_progressTimer->getPercentage(), 40);

    // Filled and empty halves of the bar differ; the pressed button is its twin at half brightness.
    Color4B filled = renderer->pixelAtPoint(Vec2(320, 136));
    Color4B empty = renderer->pixelAtPoint(Vec2(450, 136));
    EXPECT_FALSE(near(filled, empty, 20)) << str(filled) << " " << str(empty);
    EXPECT_GT(empty.r, filled.r + 40) << str(filled) << " " << str(empty);
    for (Vec2 d : {Vec2(0, 30), Vec2(-35, 0), Vec2(0, -30)}) {
        Color4B dimmed = renderer->pixelAtPoint(Vec2(150, 900) + d);
        Color4B normal = renderer->pixelAtPoint(Vec2(618, 900) + d);
        EXPECT_TRUE(near(dimmed, Color4B(normal.r / 2, normal.g / 2, normal.b / 2, 255)))
            << str(dimmed) << " vs " << str(normal);
    }

    const std::string path = mbtest::screenshotPath("toolkit_scene.png");
    EXPECT_TRUE(renderer->saveScreenshot(path)) << path;
    std::printf("screenshot: %s\n", path.c_str());

    h.up(0, {150, 900});
    h.step();
    engine::Director::instance().setRenderer(nullptr);
    engine::TextureCache::instance().removeAllTextures();
    engine::ArmatureDataManager::instance().removeAll();
}

} // namespace
