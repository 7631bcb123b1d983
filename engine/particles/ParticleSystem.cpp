/*
 * Runs a pool of particles from birth to drawing. The init methods fill in the settings, by code
 * or from a plist whose parsed form is kept per path; resetSettings goes first and later values
 * override it. On each update initParticle gives new particles their random values and rates per
 * second, stepParticle applies those rates to the living, and the dead leave the pool. A particle
 * keeps a transform from its birth, and liveSpaceToWorld supplies the rest of its way to the
 * world. visit must run before draw, as it records the parent transform that draw uses.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "engine/base/Log.h"
#include "engine/data/FileUtils.h"
#include "engine/data/ConfigNumber.h"
#include "engine/data/Plist.h"
#include "engine/render/TextureCache.h"

namespace engine {

const char* const ParticleSystem::kDefaultTextureKey = "<particle dot>";

namespace {

constexpr float kPi = 3.14159265358979323846f;

// -1 .. 1 from the process's 48-bit generator.
float randMinus1To1() { return static_cast<float>(drand48() * 2.0 - 1.0); }

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

uint8_t toByte(float v) {
    v = v < 0 ? 0 : (v > 255 ? 255 : v);
    return static_cast<uint8_t>(v + 0.5f);
}

// Each channel takes its own random number, so the hue varies as well as the brightness. A base of
// 0.5 with a variance of 0.5 covers the whole range from 0 to 1.
Color4F randomColor(const Color4F& base, const Color4F& var) {
    return Color4F(clamp01(base.r + var.r * randMinus1To1()), clamp01(base.g + var.g * randMinus1To1()),
                   clamp01(base.b + var.b * randMinus1To1()), clamp01(base.a + var.a * randMinus1To1()));
}

// The folder part of a path, with its trailing '/', or "".
std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A soft white disc: opaque in the middle, fading to nothing at the rim.
Texture* makeDot() {
    constexpr int kSize = 32;
    std::vector<uint8_t> rgba(kSize * kSize * 4);
    // The centre is 15.5, between the two middle pixels, which keeps the disc symmetric. Alpha
    // follows (1 - d²)²: at half the radius it is 0.75² = 0.5625, stored as 143, and from d = 1
    // outwards it is 0.
    const float c = (kSize - 1) / 2.0f, radius = kSize / 2.0f;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float d = std::sqrt((x - c) * (x - c) + (y - c) * (y - c)) / radius;
            const float k = d >= 1 ? 0 : (1 - d * d) * (1 - d * d);
            uint8_t* px = &rgba[(y * kSize + x) * 4];
            px[0] = px[1] = px[2] = 255;
            px[3] = toByte(k * 255);
        }
    }
    return Texture::createWithPixels(rgba.data(), kSize, kSize, ParticleSystem::kDefaultTextureKey);
}

} // namespace

// --- creation --------------------------------------------------------------------------------

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* p = new ParticleSystem();
    if (p->initWithFile(plistFile)) {
        p->autorelease();
        return p;
    }
    p->release();
    return nullptr;
}

ParticleSystem* ParticleSystem::createWithDictionary(const Value& dict, const std::string& folder) {
    auto* p = new ParticleSystem();
    if (p->initWithDictionary(dict, folder)) {
        p->autorelease();
        return p;
    }
    p->release();
    return nullptr;
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int count) {
    auto* p = new ParticleSystem();
    if (p->initWithTotalParticles(count)) {
        p->autorelease();
        return p;
    }
    p->release();
    return nullptr;
}

ParticleSystem::ParticleSystem() = default;
ParticleSystem::~ParticleSystem() = default;

// Puts back every emitter setting, but leaves auto-remove and the node's own position alone. The
// init methods rely on this running before they set anything.
void ParticleSystem::resetSettings(int count) {
    m_particles.clear();
    m_totalParticles = 0;
    setTotalParticles(count);
    m_active = true;
    m_duration = kDurationInfinity;
    m_elapsed = 0;
    m_emissionRate = 0;
    m_emitCounter = 0;
    m_mode = Mode::Gravity;
    m_positionType = PositionType::Free;
    m_sourcePosition = Vec2();
    m_posVar = Vec2();
    m_life = m_lifeVar = 0;
    m_angle = m_angleVar = 0;
    m_speed = m_speedVar = 0;
    m_gravity = Vec2();
    m_radialAccel = m_radialAccelVar = 0;
    m_tangentialAccel = m_tangentialAccelVar = 0;
    m_rotationIsDir = false;
    m_startRadius = m_startRadiusVar = 0;
    m_endRadius = kRadiusSameAsStart;
    m_endRadiusVar = 0;
    m_rotatePerSecond = m_rotatePerSecondVar = 0;
    m_startSize = m_startSizeVar = 0;
    m_endSize = kSizeSameAsStart;
    m_endSizeVar = 0;
    m_startColor = m_endColor = Color4F(1, 1, 1, 1);
    m_startColorVar = m_endColorVar = Color4F(0, 0, 0, 0);
    m_startSpin = m_startSpinVar = m_endSpin = m_endSpinVar = 0;
    m_blend = BlendFunc::alpha();
    m_texture = defaultTexture();
}

// Virtual, so initWithDictionary runs a subclass's override first and then lays the file's values
// over whatever that override chose.
bool ParticleSystem::initWithTotalParticles(int count) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    resetSettings(count);
    return true;
}

namespace {
// A description read once is kept: games start the same effect again and again (a firework
// every second), and reading and parsing its file each time is most of what starting one costs.
std::map<std::string, Value>& readDescriptions() {
    static std::map<std::string, Value> s_read;
    return s_read;
}
} // namespace

// Systems already built are not affected, because they took their settings out of the description
// when they were initialised.
void ParticleSystem::forgetReadFiles() { readDescriptions().clear(); }

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    auto& read = readDescriptions();
    auto known = read.find(plistFile);
    if (known == read.end()) {
        Value description = Plist::readFile(plistFile);
        // Only dictionaries are kept. A file that is missing or has the wrong form is passed on
        // just to be logged, and is read again at the next attempt.
        if (!description.isDict()) return initWithDescription(description, plistFile);
        known = read.emplace(plistFile, std::move(description)).first;
    }
    return initWithDescription(known->second, plistFile);
}

bool ParticleSystem::initWithDescription(const Value& dict, const std::string& plistFile) {
    if (dict.isNull()) {
        log("ParticleSystem: cannot read particle file \"%s\"", plistFile.c_str());
        return false;
    }
    if (!dict.isDict()) {
        log("ParticleSystem: \"%s\" is not a particle description", plistFile.c_str());
        return false;
    }
    // initWithDictionary takes the name for its log lines from here, so it must be set before the
    // call. It is cleared afterwards on success and failure alike, so that a later direct call
    // does not report an old file.
    m_file = plistFile;
    const bool ok = initWithDictionary(dict, folderOf(plistFile));
    m_file.clear();
    return ok;
}

bool ParticleSystem::initWithDictionary(const Value& dict, const std::string& folder) {
    const std::string whereText = !m_file.empty() ? "\"" + m_file + "\"" : std::string("particle description");
    const char* where = whereText.c_str();
    const Value* maxParticles = dict.isDict() ? dict.asDict().find("maxParticles") : nullptr;
    if (!maxParticles || !maxParticles->isNumber() || maxParticles->asDouble() < 1) {
        log("ParticleSystem: %s: no usable \"maxParticles\" (a particle file needs at least one particle)", where);
        return false;
    }
    double wanted = maxParticles->asDouble();
    // Written as a negation so that NaN, which passes the "< 1" test above, is also held to the
    // limit; casting NaN to int would be undefined. Fractions are cut off below: 12.7 gives 12
    // particles.
    if (!(wanted <= kMaxParticlesLimit)) {
        log("ParticleSystem: %s: maxParticles %.0f held to %d", where, wanted, kMaxParticlesLimit);
        wanted = kMaxParticlesLimit;
    }
    // Resets all settings, so it must stay ahead of the first key that is read.
    if (!initWithTotalParticles(static_cast<int>(wanted))) return false;

    // Numbers that are missing or not numbers read as `def`, and so do numbers that are not
    // finite or absurd (with a log line): 0 for every key but the blend functions, whose 0
    // would draw nothing.
    const std::string fileName = !m_file.empty() ? m_file : std::string("particle description");
    auto num = [&dict, &fileName](const char* key, float def = 0) {
        return static_cast<float>(configNumber(dict, key, def, fileName));
    };
    auto color = [&](const char* prefix) {
        const std::string p(prefix);
        return Color4F(num((p + "Red").c_str()), num((p + "Green").c_str()), num((p + "Blue").c_str()),
                       num((p + "Alpha").c_str()));
    };

    m_angle = num("angle");
    m_angleVar = num("angleVariance");
    m_duration = num("duration");
    m_blend.src = static_cast<int>(num("blendFuncSource", float(BlendFunc::SrcAlpha)));
    m_blend.dst = static_cast<int>(num("blendFuncDestination", float(BlendFunc::OneMinusSrcAlpha)));

    m_startColor = color("startColor");
    m_startColorVar = color("startColorVariance");
    m_endColor = color("finishColor");
    m_endColorVar = color("finishColorVariance");

    m_startSize = num("startParticleSize");
    m_startSizeVar = num("startParticleSizeVariance");
    // A missing key gives 0 here, not the same-as-start value from the reset, so the particles
    // shrink to nothing. Only a -1 in the file keeps the start size.
    m_endSize = num("finishParticleSize");
    m_endSizeVar = num("finishParticleSizeVariance");

    // The file's source position is where the emitter stands in its parent.
    setPosition(Vec2(num("sourcePositionx"), num("sourcePositiony")));
    m_posVar = Vec2(num("sourcePositionVariancex"), num("sourcePositionVariancey"));

    m_startSpin = num("rotationStart");
    m_startSpinVar = num("rotationStartVariance");
    m_endSpin = num("rotationEnd");
    m_endSpinVar = num("rotationEndVariance");

    const int type = static_cast<int>(num("emitterType"));
    // Only the keys of the chosen mode are read; the other mode's settings keep their reset
    // values.
    if (type == 0) {
        m_mode = Mode::Gravity;
        m_gravity = Vec2(num("gravityx"), num("gravityy"));
        m_speed = num("speed");
        m_speedVar = num("speedVariance");
        m_radialAccel = num("radialAcceleration");
        m_radialAccelVar = num("radialAccelVariance");
        m_tangentialAccel = num("tangentialAcceleration");
        m_tangentialAccelVar = num("tangentialAccelVariance");
        m_rotationIsDir = dict["rotationIsDir"].asBool(false);
    } else if (type == 1) {
        m_mode = Mode::Radius;
        m_startRadius = num("maxRadius");
        m_startRadiusVar = num("maxRadiusVariance");
        m_endRadius = num("minRadius");
        m_endRadiusVar = num("minRadiusVariance");
        m_rotatePerSecond = num("rotatePerSecond");
        m_rotatePerSecondVar = num("rotatePerSecondVariance");
    } else {
        log("ParticleSystem: %s: unknown emitterType %d", where, type);
        return false;
    }

    // A negative lifespan counts as 0, which makes the emission rate below 0, and update then
    // emits nothing. With 200 particles and a lifespan of 2 s the rate is 100 a second.
    m_life = std::max(0.0f, num("particleLifespan"));
    m_lifeVar = num("particleLifespanVariance");
    // Enough particles a second to keep the pool full over one lifetime.
    m_emissionRate = m_life > 0 ? float(m_totalParticles) / m_life : 0;

    // The picture: next to the file first, then from the asset root.
    const std::string name = dict["textureFileName"].asString();
    Texture* texture = nullptr;
    if (!name.empty()) {
        FileUtils& files = FileUtils::instance();
        // A picture that exists beside the file but does not load still falls through to the
        // lookup from the asset root.
        if (!folder.empty() && files.exists(folder + name)) texture = TextureCache::instance().addImage(folder + name);
        if (!texture && files.exists(name)) texture = TextureCache::instance().addImage(name);
    }
    // A missing picture does not fail the init: m_texture already holds the dot from the reset.
    // When the file names no picture and embeds none, the dot is used without a log line.
    if (texture) {
        m_texture = texture;
    } else if (dict.has("textureImageData") && !dict["textureImageData"].asString().empty()) {
        log("ParticleSystem: %s: embedded texture data is not read; \"%s\" not found, drawing the built-in dot",
            where, name.c_str());
    } else if (!name.empty()) {
        log("ParticleSystem: %s: texture \"%s\" not found, drawing the built-in dot", where, name.c_str());
    }
    return true;
}

// --- running ---------------------------------------------------------------------------------

void ParticleSystem::stopSystem() {
    m_active = false;
    m_emitCounter = 0;
}

// Only the run starts over; the emitter's settings stay as they are.
void ParticleSystem::resetSystem() {
    m_active = true;
    m_elapsed = 0;
    m_emitCounter = 0;
    m_particles.clear();
}

void ParticleSystem::setTotalParticles(int count) {
    m_totalParticles = std::max(0, std::min(count, kMaxParticlesLimit));
    // Shrinking drops particles from the end of the pool, whatever their age. Since update moves
    // the last particle into gaps, these need not be the youngest.
    if (int(m_particles.size()) > m_totalParticles) m_particles.resize(m_totalParticles);
    // Room for a usual system's particles and their quads now, so its frames allocate nothing.
    constexpr int kReserved = 1000;
    // Capped so that a huge limit does not claim memory up front: 100000 particles still reserve
    // room for 1000, which is 4000 vertices and 6000 indices. Larger pools grow as they fill.
    const std::size_t room = std::size_t(std::min(m_totalParticles, kReserved));
    m_particles.reserve(room);
    m_vertices.reserve(room * 4);
    m_indices.reserve(room * 6);
}

void ParticleSystem::setBlendAdditive(bool additive) {
    m_blend = additive ? BlendFunc::additive() : BlendFunc::alpha();
}

bool ParticleSystem::isBlendAdditive() const {
    // Both source factors count as additive as long as the destination is kept in full, so a blend
    // read from a file can qualify too.
    return (m_blend.src == BlendFunc::SrcAlpha || m_blend.src == BlendFunc::One) && m_blend.dst == BlendFunc::One;
}

void ParticleSystem::setTexture(Texture* texture) { m_texture = texture ? texture : defaultTexture(); }

bool ParticleSystem::setTexture(const std::string& path) {
    Texture* texture = TextureCache::instance().addImage(path);
    if (!texture) return false;
    m_texture = texture;
    return true;
}

// All systems without a picture share one dot: it is drawn into pixels only when the cache has
// none under the key.
Texture* ParticleSystem::defaultTexture() {
    TextureCache& cache = TextureCache::instance();
    if (Texture* t = cache.textureForKey(kDefaultTextureKey)) return t;
    return cache.addTexture(kDefaultTextureKey, makeDot());
}

// Growing the pool may move it in memory, so no reference to a particle may be held across this
// call.
void ParticleSystem::addParticle() {
    m_particles.emplace_back();
    initParticle(m_particles.back());
}

// Draws a particle's random values once and turns start and end values into changes per second, so
// that the end is reached as the life runs out. Size 30 going to 10 over 4 s gives a deltaSize of
// -5.
void ParticleSystem::initParticle(Particle& p) {
    p.timeToLive = std::max(0.0f, m_life + m_lifeVar * randMinus1To1());
    p.pos = Vec2(m_sourcePosition.x + m_posVar.x * randMinus1To1(), m_sourcePosition.y + m_posVar.y * randMinus1To1());

    p.color = randomColor(m_startColor, m_startColorVar);
    const Color4F end = randomColor(m_endColor, m_endColorVar);
    // A life of 0 would divide by zero, so 1 stands in. Such a particle is removed in the ageing
    // pass of the same update.
    const float life = p.timeToLive > 0 ? p.timeToLive : 1;
    p.deltaColor = Color4F((end.r - p.color.r) / life, (end.g - p.color.g) / life, (end.b - p.color.b) / life,
                           (end.a - p.color.a) / life);

    p.size = std::max(0.0f, m_startSize + m_startSizeVar * randMinus1To1());
    // Tested before any variance is added, so m_endSizeVar has no effect when the start size is
    // kept.
    if (m_endSize == kSizeSameAsStart) {
        p.deltaSize = 0;
    } else {
        const float endSize = std::max(0.0f, m_endSize + m_endSizeVar * randMinus1To1());
        p.deltaSize = (endSize - p.size) / life;
    }

    const float spinStart = m_startSpin + m_startSpinVar * randMinus1To1();
    const float spinEnd = m_endSpin + m_endSpinVar * randMinus1To1();
    p.rotation = spinStart;
    p.deltaRotation = (spinEnd - spinStart) / life;

    // The frame holds the part of the transform that is frozen at birth; liveSpaceToWorld must
    // supply exactly the part left out here. A change to one switch needs the matching change in
    // the other.
    switch (m_positionType) {
        case PositionType::Free: p.frame = nodeToWorldTransform(); break;
        case PositionType::Relative: p.frame = nodeToParentTransform(); break;
        case PositionType::Grouped: p.frame = AffineTransform::identity(); break;
    }

    const float a = (m_angle + m_angleVar * randMinus1To1()) * kPi / 180;
    if (m_mode == Mode::Gravity) {
        const float speed = m_speed + m_speedVar * randMinus1To1();
        p.dir = Vec2(std::cos(a) * speed, std::sin(a) * speed);
        p.radialAccel = m_radialAccel + m_radialAccelVar * randMinus1To1();
        p.tangentialAccel = m_tangentialAccel + m_tangentialAccelVar * randMinus1To1();
        // The heading replaces the start spin. atan2 counts counter-clockwise and rotation
        // clockwise, hence the minus: a direction of (0, 1) gives -90.
        if (m_rotationIsDir) p.rotation = -std::atan2(p.dir.y, p.dir.x) * 180 / kPi;
    } else {
        p.radius = m_startRadius + m_startRadiusVar * randMinus1To1();
        const float endRadius =
            m_endRadius == kRadiusSameAsStart ? p.radius : m_endRadius + m_endRadiusVar * randMinus1To1();
        p.deltaRadius = (endRadius - p.radius) / life;
        p.angle = a;
        p.radiansPerSecond = (m_rotatePerSecond + m_rotatePerSecondVar * randMinus1To1()) * kPi / 180;
        // Overwrites the position chosen above, so m_posVar does not matter in radius mode. The
        // offset is subtracted: with the source at (0, 0), an angle of 0 and a radius of 10 put
        // the particle at (-10, 0).
        p.pos = Vec2(m_sourcePosition.x - std::cos(p.angle) * p.radius, m_sourcePosition.y - std::sin(p.angle) * p.radius);
    }
}

void ParticleSystem::stepParticle(Particle& p, float dt) {
    if (m_mode == Mode::Gravity) {
        // Radial acceleration pushes away from the source, tangential turns around it.
        Vec2 offset(p.pos.x - m_sourcePosition.x, p.pos.y - m_sourcePosition.y);
        Vec2 radial;
        const float len = std::sqrt(offset.x * offset.x + offset.y * offset.y);
        // A particle exactly on the source has no outward direction, and dividing by its zero
        // distance would spoil its position for good.
        if (len > 0) radial = Vec2(offset.x / len, offset.y / len);
        // The outward direction turned a quarter counter-clockwise: outward (1, 0) with an
        // acceleration of 15 pushes along (0, 15).
        const Vec2 tangential(-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel);
        const Vec2 accel(radial.x * p.radialAccel + tangential.x + m_gravity.x,
                         radial.y * p.radialAccel + tangential.y + m_gravity.y);
        // Velocity changes first and the move uses the new value. Flying outward at 80 with a
        // radial acceleration of -60, a step of 0.5 s slows the particle to 50 and moves it 25.
        p.dir = Vec2(p.dir.x + accel.x * dt, p.dir.y + accel.y * dt);
        p.pos = Vec2(p.pos.x + p.dir.x * dt, p.pos.y + p.dir.y * dt);
    } else {
        p.angle += p.radiansPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        // The source position is read afresh at each step, so moving it carries living particles
        // along in this mode.
        p.pos = Vec2(m_sourcePosition.x - std::cos(p.angle) * p.radius, m_sourcePosition.y - std::sin(p.angle) * p.radius);
    }
    // Colours are not clamped here; draw does that when it builds the vertices.
    p.color = Color4F(p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt, p.color.b + p.deltaColor.b * dt,
                      p.color.a + p.deltaColor.a * dt);
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

void ParticleSystem::update(float dt) {
    if (m_active && m_emissionRate > 0) {
        const float interval = 1.0f / m_emissionRate;
        // The counter carries unused time to the next frame. At 100 a second the interval is 0.01
        // s, so a step of 0.025 s emits two particles and leaves 0.005 s.
        if (!isFull()) m_emitCounter += dt;
        while (!isFull() && m_emitCounter > interval) {
            addParticle();
            m_emitCounter -= interval;
        }
        // A full pool does not save up particles for later.
        if (isFull()) m_emitCounter = std::min(m_emitCounter, interval);
    }
    if (m_active) {
        m_elapsed += dt;
        // Checked after emission, so the frame that ends the run still emits. That is how a
        // duration of 0 can give one burst: a 0.016 s step at 100 a second yields one particle.
        if (m_duration >= 0 && m_elapsed > m_duration) stopSystem();
    }

    // Age and move; the dead are replaced by the last one.
    for (std::size_t i = 0; i < m_particles.size();) {
        Particle& p = m_particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive > 0) {
            stepParticle(p, dt);
            ++i;
        } else {
            // The index stays put after a removal, because the particle moved into this slot has
            // not been aged yet. This keeps removal cheap but changes the order of the pool.
            if (i + 1 != m_particles.size()) p = m_particles.back();
            m_particles.pop_back();
        }
    }

    if (!m_active && m_particles.empty() && m_autoRemoveOnFinish && m_parent) finish();
}

void ParticleSystem::finish() {
    unscheduleUpdate();
    // The parent may hold the last reference: keep this alive to the end of the frame.
    retain();
    autorelease();
    removeFromParentAndCleanup(true);
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

// --- drawing ---------------------------------------------------------------------------------

AffineTransform ParticleSystem::parentToWorldNow() const {
    // Without a parent, the parent's space is taken to be the world itself.
    return m_parent ? m_parent->nodeToWorldTransform() : AffineTransform::identity();
}

// Gives the part of the transform that still follows the scene, to be joined to a particle's
// frame. Free particles need none, since their frame already reaches the world.
AffineTransform ParticleSystem::liveSpaceToWorld(const AffineTransform& nodeToWorld,
                                                 const AffineTransform& parentToWorld) const {
    switch (m_positionType) {
        case PositionType::Free: return AffineTransform::identity();
        case PositionType::Relative: return parentToWorld;
        case PositionType::Grouped: return nodeToWorld;
    }
    return nodeToWorld;
}

Vec2 ParticleSystem::particleWorldPosition(int index) const {
    if (index < 0 || index >= int(m_particles.size())) return Vec2();
    const Particle& p = m_particles[index];
    // Works the transforms out anew instead of using m_parentToWorld, which is only as recent as
    // the last visit.
    const AffineTransform live = liveSpaceToWorld(nodeToWorldTransform(), parentToWorldNow());
    return p.frame.concat(live).apply(p.pos);
}

void ParticleSystem::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // Stored before the base visit, because draw is handed only the node's own transform and
    // relative particles need the parent's.
    m_parentToWorld = parentToWorld;
    Node::visit(renderer, parentToWorld);
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (m_particles.empty() || !m_texture) return;
    const Color3B tint = getDisplayedColor();
    const float opacity = getDisplayedOpacity() / 255.0f;
    // At zero opacity there is normally nothing to see, but with a destination factor of Zero the
    // quads still replace what lies beneath them, so they must be drawn.
    if (opacity <= 0 && m_blend.dst != BlendFunc::Zero) return;
    const AffineTransform live = liveSpaceToWorld(nodeToWorld, m_parentToWorld);

    m_vertices.clear();
    m_indices.clear();
    m_vertices.reserve(m_particles.size() * 4);
    m_indices.reserve(m_particles.size() * 6);
    // Corners bottom-left, bottom-right, top-left, top-right; uv (0,0) is the picture's top-left.
    static const Vec2 kCorner[4] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    static const Vec2 kUv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    for (const Particle& p : m_particles) {
        if (p.size <= 0) continue;
        const AffineTransform m = p.frame.concat(live);
        const float half = p.size / 2;
        const float rad = -p.rotation * kPi / 180;   // clockwise degrees
        // Half the size is multiplied in here, so the corner sum below turns and scales in one go.
        // Size 30 without rotation gives cr = 15 and sr = 0, placing the corners 15 units from the
        // centre on each axis.
        const float cr = std::cos(rad) * half, sr = std::sin(rad) * half;
        const Color4B color(toByte(clamp01(p.color.r) * tint.r), toByte(clamp01(p.color.g) * tint.g),
                            toByte(clamp01(p.color.b) * tint.b), toByte(clamp01(p.color.a) * opacity * 255));
        // Taken from the vertex count and not the particle's index, since particles of size 0 are
        // skipped and add no vertices. The second quad starts at 4 and gets the indices 4, 5, 6,
        // 6, 5, 7.
        const int base = int(m_vertices.size());
        for (int k = 0; k < 4; ++k) {
            const Vec2 local(p.pos.x + kCorner[k].x * cr - kCorner[k].y * sr, p.pos.y + kCorner[k].x * sr + kCorner[k].y * cr);
            m_vertices.push_back(Vertex{m.apply(local), color, kUv[k]});
        }
        const int quad[6] = {base, base + 1, base + 2, base + 2, base + 1, base + 3};
        m_indices.insert(m_indices.end(), quad, quad + 6);
    }
    // Reached with no indices when every particle has shrunk to size 0.
    if (m_indices.empty()) return;
    renderer.drawTriangles(m_texture.get(), m_vertices.data(), int(m_vertices.size()), m_indices.data(),
                           int(m_indices.size()), m_blend, nullptr);
}

std::string ParticleSystem::texturePath() const { return m_texture ? m_texture->path() : std::string(); }

} // namespace engine
