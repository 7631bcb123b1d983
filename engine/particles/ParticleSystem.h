#pragma once
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/data/Value.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

// One live particle. `pos` is in the emitter's own space as it was when the
// particle was born; `frame` maps that space to where the particle lives
// (the world, the emitter's parent, or nothing for grouped particles).
struct Particle {
    Vec2 pos;
    Color4F color;
    Color4F deltaColor;
    float size = 0;
    float deltaSize = 0;
    float rotation = 0;        // degrees, clockwise
    float deltaRotation = 0;
    float timeToLive = 0;
    AffineTransform frame;

    // Gravity emitters.
    Vec2 dir;
    float radialAccel = 0;
    float tangentialAccel = 0;

    // Radial emitters.
    float angle = 0;           // radians
    float radiansPerSecond = 0;
    float radius = 0;
    float deltaRadius = 0;
};

// A particle effect: emits textured, coloured quads for a while (or for ever),
// moves them each frame and draws them in one batch. Built from a particle
// plist in the usual format, or by code (see ParticleFlower for a preset).
//
// It updates itself on the frame loop while it is in the running scene. With
// auto-remove on, it takes itself out of its parent (with clean-up) once it has
// stopped emitting and its last particle has died.
class ParticleSystem : public Node {
public:
    // How particles follow the emitter once they are born.
    enum class PositionType {
        Free,       // stay where they were emitted in the world: a moving emitter leaves a trail
        Relative,   // move with the emitter's parent, not with the emitter
        Grouped,    // move with the emitter
    };
    enum class Mode { Gravity = 0, Radius = 1 };

    static constexpr float kDurationInfinity = -1;
    static constexpr float kSizeSameAsStart = -1;     // finish size
    static constexpr float kRadiusSameAsStart = -1;   // finish radius
    // Upper bound on maxParticles; files asking for more are held to it (with a log line).
    static constexpr int kMaxParticlesLimit = 100000;

    // From a particle plist (an asset path, or absolute). Null, with a log line, when the
    // file is missing or is not a usable particle description (a dictionary with a
    // "maxParticles" of at least 1 and an emitterType of 0 or 1). Keys the file leaves
    // out read as 0 (a missing "duration" is 0 s, not endless), except the blend
    // functions, which default to ordinary alpha blending; unknown keys are ignored.
    // The texture named by "textureFileName" is looked up beside the file, then from the
    // asset root; without it the built-in dot is drawn (and a line logged).
    static ParticleSystem* create(const std::string& plistFile);
    // Particle files are read once and kept; this drops what was read, so the next system made
    // from a file reads it again from disk.
    static void forgetReadFiles();
    // From an already-read description; `folder` is where its texture is looked up first.
    static ParticleSystem* createWithDictionary(const Value& dict, const std::string& folder = "");
    // An empty emitter for code to configure (infinite, gravity mode, the built-in dot texture).
    static ParticleSystem* createWithTotalParticles(int count);

    ParticleSystem();
    ~ParticleSystem() override;
    bool initWithFile(const std::string& plistFile);
    bool initWithDictionary(const Value& dict, const std::string& folder);
    virtual bool initWithTotalParticles(int count);

    // --- running ---------------------------------------------------------------------------
    // Stops emitting; the particles already out live their life.
    void stopSystem();
    // Starts again from the beginning: no particles, emitting for the full duration.
    void resetSystem();
    bool isActive() const { return m_active; }
    bool isFull() const { return int(m_particles.size()) >= m_totalParticles; }
    int getParticleCount() const { return int(m_particles.size()); }
    // Seconds since it started (or was reset).
    float getElapsed() const { return m_elapsed; }

    void setAutoRemoveOnFinish(bool on) { m_autoRemoveOnFinish = on; }
    bool isAutoRemoveOnFinish() const { return m_autoRemoveOnFinish; }

    // --- emitter ---------------------------------------------------------------------------
    void setDuration(float seconds) { m_duration = seconds; }   // kDurationInfinity (any negative) = for ever
    float getDuration() const { return m_duration; }
    void setEmissionRate(float perSecond) { m_emissionRate = perSecond; }
    float getEmissionRate() const { return m_emissionRate; }
    // Particles alive at once (clamped to 0..kMaxParticlesLimit); extra live ones are dropped.
    void setTotalParticles(int count);
    int getTotalParticles() const { return m_totalParticles; }

    void setEmitterMode(Mode mode) { m_mode = mode; }
    Mode getEmitterMode() const { return m_mode; }
    void setPositionType(PositionType type) { m_positionType = type; }
    PositionType getPositionType() const { return m_positionType; }

    // Where particles are born, in the emitter's space, and how far from it at random.
    void setSourcePosition(const Vec2& p) { m_sourcePosition = p; }
    const Vec2& getSourcePosition() const { return m_sourcePosition; }
    void setPosVar(const Vec2& v) { m_posVar = v; }
    const Vec2& getPosVar() const { return m_posVar; }

    void setLife(float seconds) { m_life = seconds; }
    float getLife() const { return m_life; }
    void setLifeVar(float seconds) { m_lifeVar = seconds; }
    float getLifeVar() const { return m_lifeVar; }

    // Degrees, counter-clockwise from the emitter's x axis.
    void setAngle(float degrees) { m_angle = degrees; }
    float getAngle() const { return m_angle; }
    void setAngleVar(float degrees) { m_angleVar = degrees; }
    float getAngleVar() const { return m_angleVar; }

    // --- gravity mode ----------------------------------------------------------------------
    void setSpeed(float unitsPerSecond) { m_speed = unitsPerSecond; }
    float getSpeed() const { return m_speed; }
    void setSpeedVar(float unitsPerSecond) { m_speedVar = unitsPerSecond; }
    float getSpeedVar() const { return m_speedVar; }
    void setGravity(const Vec2& g) { m_gravity = g; }
    const Vec2& getGravity() const { return m_gravity; }
    void setRadialAccel(float a) { m_radialAccel = a; }
    float getRadialAccel() const { return m_radialAccel; }
    void setRadialAccelVar(float a) { m_radialAccelVar = a; }
    float getRadialAccelVar() const { return m_radialAccelVar; }
    void setTangentialAccel(float a) { m_tangentialAccel = a; }
    float getTangentialAccel() const { return m_tangentialAccel; }
    void setTangentialAccelVar(float a) { m_tangentialAccelVar = a; }
    float getTangentialAccelVar() const { return m_tangentialAccelVar; }
    // Particles turn to face the way they fly.
    void setRotationIsDir(bool on) { m_rotationIsDir = on; }
    bool getRotationIsDir() const { return m_rotationIsDir; }

    // --- radius mode -----------------------------------------------------------------------
    void setStartRadius(float r) { m_startRadius = r; }
    float getStartRadius() const { return m_startRadius; }
    void setStartRadiusVar(float r) { m_startRadiusVar = r; }
    float getStartRadiusVar() const { return m_startRadiusVar; }
    void setEndRadius(float r) { m_endRadius = r; }   // kRadiusSameAsStart keeps the start radius
    float getEndRadius() const { return m_endRadius; }
    void setEndRadiusVar(float r) { m_endRadiusVar = r; }
    float getEndRadiusVar() const { return m_endRadiusVar; }
    void setRotatePerSecond(float degrees) { m_rotatePerSecond = degrees; }
    float getRotatePerSecond() const { return m_rotatePerSecond; }
    void setRotatePerSecondVar(float degrees) { m_rotatePerSecondVar = degrees; }
    float getRotatePerSecondVar() const { return m_rotatePerSecondVar; }

    // --- looks -----------------------------------------------------------------------------
    void setStartSize(float s) { m_startSize = s; }
    float getStartSize() const { return m_startSize; }
    void setStartSizeVar(float s) { m_startSizeVar = s; }
    float getStartSizeVar() const { return m_startSizeVar; }
    void setEndSize(float s) { m_endSize = s; }   // kSizeSameAsStart keeps the start size
    float getEndSize() const { return m_endSize; }
    void setEndSizeVar(float s) { m_endSizeVar = s; }
    float getEndSizeVar() const { return m_endSizeVar; }

    void setStartColor(const Color4F& c) { m_startColor = c; }
    const Color4F& getStartColor() const { return m_startColor; }
    void setStartColorVar(const Color4F& c) { m_startColorVar = c; }
    const Color4F& getStartColorVar() const { return m_startColorVar; }
    void setEndColor(const Color4F& c) { m_endColor = c; }
    const Color4F& getEndColor() const { return m_endColor; }
    void setEndColorVar(const Color4F& c) { m_endColorVar = c; }
    const Color4F& getEndColorVar() const { return m_endColorVar; }

    // Spin in degrees, clockwise.
    void setStartSpin(float d) { m_startSpin = d; }
    float getStartSpin() const { return m_startSpin; }
    void setStartSpinVar(float d) { m_startSpinVar = d; }
    float getStartSpinVar() const { return m_startSpinVar; }
    void setEndSpin(float d) { m_endSpin = d; }
    float getEndSpin() const { return m_endSpin; }
    void setEndSpinVar(float d) { m_endSpinVar = d; }
    float getEndSpinVar() const { return m_endSpinVar; }

    void setBlendFunc(const BlendFunc& blend) { m_blend = blend; }
    const BlendFunc& getBlendFunc() const { return m_blend; }
    void setBlendAdditive(bool additive);
    bool isBlendAdditive() const;

    // The picture each particle shows (whole texture). Null goes back to the built-in dot.
    void setTexture(Texture* texture);
    // A picture from the texture cache; one that cannot be loaded leaves the texture as it is.
    bool setTexture(const std::string& path);
    Texture* getTexture() const { return m_texture.get(); }
    // The soft white dot used when no picture is given (made once, kept in the texture cache).
    static Texture* defaultTexture();
    static const char* const kDefaultTextureKey;

    // --- particles -------------------------------------------------------------------------
    const std::vector<Particle>& particles() const { return m_particles; }
    // Where particle `index` is now, in engine (world) coordinates.
    Vec2 particleWorldPosition(int index) const;

    // --- node --------------------------------------------------------------------------------
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    std::string texturePath() const override;

protected:
    // Resets every setting to an empty emitter of `count` particles.
    void resetSettings(int count);

private:
    bool initWithDescription(const Value& dict, const std::string& plistFile);
    void addParticle();
    void initParticle(Particle& p);
    void stepParticle(Particle& p, float dt);
    // The space particles live in, as it is now, to the world.
    AffineTransform liveSpaceToWorld(const AffineTransform& nodeToWorld, const AffineTransform& parentToWorld) const;
    AffineTransform parentToWorldNow() const;
    void finish();

    std::string m_file;   // the file being read, for log lines
    std::vector<Particle> m_particles;
    int m_totalParticles = 0;
    bool m_active = true;
    bool m_autoRemoveOnFinish = false;
    float m_duration = kDurationInfinity;
    float m_elapsed = 0;
    float m_emissionRate = 0;
    float m_emitCounter = 0;

    Mode m_mode = Mode::Gravity;
    PositionType m_positionType = PositionType::Free;
    Vec2 m_sourcePosition;
    Vec2 m_posVar;
    float m_life = 0, m_lifeVar = 0;
    float m_angle = 0, m_angleVar = 0;

    float m_speed = 0, m_speedVar = 0;
    Vec2 m_gravity;
    float m_radialAccel = 0, m_radialAccelVar = 0;
    float m_tangentialAccel = 0, m_tangentialAccelVar = 0;
    bool m_rotationIsDir = false;

    float m_startRadius = 0, m_startRadiusVar = 0;
    float m_endRadius = kRadiusSameAsStart, m_endRadiusVar = 0;
    float m_rotatePerSecond = 0, m_rotatePerSecondVar = 0;

    float m_startSize = 0, m_startSizeVar = 0;
    float m_endSize = kSizeSameAsStart, m_endSizeVar = 0;
    Color4F m_startColor, m_startColorVar{0, 0, 0, 0};
    Color4F m_endColor, m_endColorVar{0, 0, 0, 0};
    float m_startSpin = 0, m_startSpinVar = 0;
    float m_endSpin = 0, m_endSpinVar = 0;

    BlendFunc m_blend = BlendFunc::alpha();
    RefPtr<Texture> m_texture;

    // The transform from the emitter's parent to the world in the draw under way.
    AffineTransform m_parentToWorld;
    std::vector<Vertex> m_vertices;
    std::vector<int> m_indices;
};

} // namespace engine
