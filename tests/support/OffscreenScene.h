#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/director/Director.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/scene/Scene.h"
#include "support/Harness.h"

namespace mbtest {

// A headless application drawing every frame of a running scene into an offscreen
// surface the size of the frame, on black; the picture caches start and end empty.
class OffscreenSceneTest : public ::testing::Test {
protected:
    explicit OffscreenSceneTest(const Harness::Options& options) : h(options) {
        engine::TextureCache::instance().removeAllTextures();
        engine::SpriteFrameCache::instance().removeSpriteFrames();
        renderer = engine::SdlRenderer::createOffscreen(int(options.frame.width), int(options.frame.height));
        engine::Director::instance().setRenderer(renderer.get());
        engine::Director::instance().setClearColor(engine::Color4B(0, 0, 0, 255));
        scene = engine::Scene::create();
        h.run(scene);
    }
    ~OffscreenSceneTest() override {
        engine::Director::instance().setRenderer(nullptr);
        engine::SpriteFrameCache::instance().removeSpriteFrames();
        engine::TextureCache::instance().removeAllTextures();
    }

    // Draws one frame.
    void frame() { h.step(); }
    // The pixel under an engine-coordinate point.
    engine::Color4B at(float x, float y) { return renderer->pixelAtPoint(engine::Vec2(x, y)); }

    Harness h;
    std::unique_ptr<engine::SdlRenderer> renderer;
    engine::Scene* scene = nullptr;
};

} // namespace mbtest
