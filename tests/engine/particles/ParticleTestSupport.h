#pragma once
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "support/Harness.h"

namespace particletest {

inline mbtest::Harness::Options options() {
    mbtest::Harness::Options o;
    o.assetRoot = mbtest::fixture("particles");
    return o;
}

// A headless application on the particle fixtures with one empty running scene.
// The random generator is seeded, so every run sees the same particles.
class ParticleFixture : public ::testing::Test {
protected:
    ParticleFixture() : h(options()) {
        srand48(20261223);
        engine::TextureCache::instance().removeAllTextures();
        scene = engine::Scene::create();
        h.run(scene);
    }
    ~ParticleFixture() override { engine::TextureCache::instance().removeAllTextures(); }

    mbtest::Harness h;
    engine::Scene* scene = nullptr;
};

} // namespace particletest
