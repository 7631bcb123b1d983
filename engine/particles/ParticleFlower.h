#pragma once
#include "engine/particles/ParticleSystem.h"

namespace engine {

// A ready-made effect: a never-ending bloom of soft, additive petals that
// swirl out of the emitter and drift back, in random bright colours. It draws
// the built-in dot unless a texture is given. It starts at the centre of the
// design area; place it where it should bloom.
class ParticleFlower : public ParticleSystem {
public:
    static constexpr int kDefaultParticles = 250;

    static ParticleFlower* create();
    static ParticleFlower* createWithTotalParticles(int count);

    bool initWithTotalParticles(int count) override;
};

} // namespace engine
