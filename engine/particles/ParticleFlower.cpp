/*
 * Configures the base particle system as a fixed preset. The two factories lead to
 * initWithTotalParticles, which lets the base class reset every setting and then overwrites those
 * the effect needs.
 */
#include "engine/particles/ParticleFlower.h"

#include "engine/director/Director.h"

namespace engine {

ParticleFlower* ParticleFlower::create() { return createWithTotalParticles(kDefaultParticles); }

ParticleFlower* ParticleFlower::createWithTotalParticles(int count) {
    auto* p = new ParticleFlower();
    if (p->initWithTotalParticles(count)) {
        p->autorelease();
        return p;
    }
    p->release();
    return nullptr;
}

bool ParticleFlower::initWithTotalParticles(int count) {
    // This has to come first: the base init resets all settings, so anything set before it would
    // be lost.
    if (!ParticleSystem::initWithTotalParticles(count)) return false;
    setDuration(kDurationInfinity);
    setEmitterMode(Mode::Gravity);
    setPositionType(PositionType::Free);

    // Petals leave the centre in every direction, are pulled back towards it and
    // turn a little counter-clockwise as they go.
    setGravity(Vec2(0, 0));
    setSpeed(80);
    setSpeedVar(10);
    setRadialAccel(-60);
    setRadialAccelVar(0);
    setTangentialAccel(15);
    setTangentialAccelVar(0);
    setAngle(90);
    setAngleVar(360);

    const Size design = Director::instance().getWinSize();
    setPosition(Vec2(design.width / 2, design.height / 2));
    setPosVar(Vec2(0, 0));

    setLife(4);
    setLifeVar(1);
    setStartSize(30);
    setStartSizeVar(10);
    setEndSize(kSizeSameAsStart);

    // Needs the life set above. With 250 particles and a life of 4 s this gives 62.5 births a
    // second.
    setEmissionRate(float(getTotalParticles()) / getLife());

    // Any bright colour, fading to nothing.
    setStartColor(Color4F(0.5f, 0.5f, 0.5f, 1.0f));
    setStartColorVar(Color4F(0.5f, 0.5f, 0.5f, 0.5f));
    // Alpha stays at 1, but black adds no light under the additive blend, so the petals still
    // vanish.
    setEndColor(Color4F(0, 0, 0, 1.0f));
    setEndColorVar(Color4F(0, 0, 0, 0));

    setBlendAdditive(true);
    setTexture(nullptr);
    return true;
}

} // namespace engine
