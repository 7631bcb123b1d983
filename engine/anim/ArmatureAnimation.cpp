/*
 * Plays movements on an armature's bones and reports their events to a listener. start() saves the
 * current poses, sets up the timing and applies the first pose; update() then advances the time,
 * and applyPose() samples each bone's key frames, blends from the saved poses and refreshes the
 * transforms. Events are queued in m_pending and delivered by dispatch() at the end of update(),
 * after the pose is in place. Each carries the m_generation of its movement, so events of a
 * replaced movement are dropped.
 */
#include "engine/anim/ArmatureAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Armature.h"
#include "engine/anim/TweenEasing.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

// Slack for frame counts built from float frame times.
constexpr double kFrameSlack = 1e-4;
// More passes than this in one frame are not reported one by one.
constexpr int kMaxPassesReported = 8;

float mix(float a, float b, float t) { return a + (b - a) * t; }

uint8_t mixChannel(uint8_t a, uint8_t b, float t) {
    // An easing may take t outside 0..1, so the value is clamped before the cast: 0 to 255 at t =
    // 1.1 gives 280.5, stored as 255.
    return static_cast<uint8_t>(std::lround(std::max(0.0f, std::min(255.0f, mix(a, b, t)))));
}

// Each field is blended on its own as a plain number, with no wrapping to a shorter way round.
BoneTransform mix(const BoneTransform& a, const BoneTransform& b, float t) {
    BoneTransform out;
    out.x = mix(a.x, b.x, t);
    out.y = mix(a.y, b.y, t);
    out.cX = mix(a.cX, b.cX, t);
    out.cY = mix(a.cY, b.cY, t);
    out.kX = mix(a.kX, b.kX, t);
    out.kY = mix(a.kY, b.kY, t);
    return out;
}

Color4B mix(const Color4B& a, const Color4B& b, float t) {
    return Color4B(mixChannel(a.r, b.r, t), mixChannel(a.g, b.g, t), mixChannel(a.b, b.b, t), mixChannel(a.a, b.a, t));
}

BonePose poseOf(const FrameData& f) {
    BonePose p;
    p.offset = f.offset;
    p.displayIndex = f.displayIndex;
    p.z = f.z;
    p.color = f.color;
    return p;
}

} // namespace

ArmatureAnimation::ArmatureAnimation(Armature* armature) : m_armature(armature) {}

void ArmatureAnimation::play(const std::string& name, int durationTo, int durationTween, int loop, int tweenEasing) {
    const int index = m_data ? m_data->movementIndex(name) : -1;
    if (index < 0) {
        log("Armature %s: no movement named %s; nothing is played", m_armature->getName().c_str(), name.c_str());
        return;
    }
    start(index, durationTo, durationTween, loop, tweenEasing);
}

void ArmatureAnimation::playByIndex(int index, int durationTo, int durationTween, int loop, int tweenEasing) {
    if (index < 0 || index >= getMovementCount()) {
        log("Armature %s: no movement with index %d (it has %d); nothing is played", m_armature->getName().c_str(),
            index, getMovementCount());
        return;
    }
    start(index, durationTo, durationTween, loop, tweenEasing);
}

void ArmatureAnimation::start(int index, int durationTo, int durationTween, int loop, int tweenEasing) {
    const MovementData& movement = m_data->movements[static_cast<std::size_t>(index)];
    // Blend from wherever the bones are now.
    m_blendFrom.clear();
    // Saved in the armature's bone order, which applyPose() relies on to match poses to bones by
    // index.
    for (Bone* bone : m_armature->getBones()) m_blendFrom.push_back(bone->pose());
    // Zero switches blending off; a negative value takes the movement's own length.
    m_blendFrames = durationTo >= 0 ? durationTo : movement.durationTo;
    m_blendDone = 0;

    m_index = index;
    // At least one frame, since m_length is a divisor in the pass count and the easing.
    m_length = std::max(1, movement.duration);
    const double tweenFrames = durationTween > 0 ? durationTween : m_length;
    // Movement frames advanced per 1/60 s at normal speed. A 30-frame movement with scale 1
    // stretched to 60 frames advances 0.5 each time and so lasts one second.
    m_frameRate = movement.scale * m_length / tweenFrames;
    // Negative keeps the movement's own setting, 0 plays once and a positive value loops.
    m_loop = loop < 0 ? movement.loop : loop > 0;
    m_easing = (tweenEasing == kOwn || tweenEasing == kOwnEasing) ? movement.tweenEasing : tweenEasing;
    m_frame = 0;
    m_running = true;
    m_paused = false;
    m_complete = false;
    // Must come before the start event is queued, so that this event carries the new number and
    // older ones no longer match.
    ++m_generation;
    m_pending.push_back({kMovementStart, movement.name, m_generation});
    // With a blend, the bones keep their old offset and colour at this point, but the new display
    // and z apply at once.
    applyPose();
}

// The pose stays as it is, and events already queued still go out on the next update().
void ArmatureAnimation::stop() { m_running = false; }

std::string ArmatureAnimation::getCurrentMovementID() const {
    if (!m_data || m_index < 0 || m_index >= getMovementCount()) return "";
    return m_data->movements[static_cast<std::size_t>(m_index)].name;
}

BonePose ArmatureAnimation::poseAt(const MovementBoneData* bone, double frame) const {
    if (!bone || bone->frames.empty()) return BonePose();
    // A delayed bone runs behind the movement by a fraction of it.
    double t = frame - bone->delay * m_length;
    if (m_loop) {
        t = std::fmod(t, m_length);
        if (t < 0) t += m_length;
    } else {
        t = std::max(0.0, t);
    }
    const std::vector<FrameData>& frames = bone->frames;
    std::size_t k = 0;
    while (k + 1 < frames.size() && frames[k + 1].frameIndex <= t + kFrameSlack) ++k;
    // The last key frame at or before t, or the first one when t lies before them all.
    const FrameData& from = frames[k];
    // The key is held when it is the last, does not tween, or has not been passed yet. Beyond this
    // test t lies between two keys, so the division below has a positive divisor; keys at 10 and
    // 20 with t = 15 give 0.5 before easing.
    if (k + 1 >= frames.size() || !from.tween || t <= from.frameIndex) return poseOf(from);
    const FrameData& to = frames[k + 1];
    const float p = tweenEase(from.tweenEasing,
                              static_cast<float>((t - from.frameIndex) / (to.frameIndex - from.frameIndex)));
    BonePose pose;
    pose.offset = mix(from.offset, to.offset, p);
    // Display and z cannot be mixed, so they switch when the next key is reached.
    pose.displayIndex = from.displayIndex;
    pose.z = from.z;
    pose.color = mix(from.color, to.color, p);
    return pose;
}

void ArmatureAnimation::applyPose() {
    if (!m_data || m_index < 0) return;
    const MovementData& movement = m_data->movements[static_cast<std::size_t>(m_index)];
    // The movement's own easing bends time over each pass.
    const double frame = m_length * tweenEase(m_easing, static_cast<float>(m_frame / m_length));
    const bool blending = m_blendFrames > 0 && m_blendDone < m_blendFrames;
    // After 3 of 6 blend frames each bone is halfway between its saved pose and the movement's
    // pose, which itself keeps moving meanwhile.
    const float blend = blending ? static_cast<float>(m_blendDone / m_blendFrames) : 1.0f;
    const std::vector<RefPtr<Bone>>& bones = m_armature->bones();
    for (std::size_t i = 0; i < bones.size(); ++i) {
        BonePose pose = poseAt(movement.bone(bones[i]->getName()), frame);
        if (blending && i < m_blendFrom.size()) {
            const BonePose& from = m_blendFrom[i];
            pose.offset = mix(from.offset, pose.offset, blend);
            pose.color = mix(from.color, pose.color, blend);
        }
        bones[i]->setPose(pose);
    }
    m_armature->updateBoneTransforms();
}

void ArmatureAnimation::update(float dt) {
    if (m_data && m_index >= 0 && m_running && !m_paused && !m_complete) {
        const MovementData& movement = m_data->movements[static_cast<std::size_t>(m_index)];
        const double frames = static_cast<double>(std::max(0.0f, dt)) * 60.0 * m_speedScale;
        // The blend counts 1/60 s frames without m_frameRate, so stretching a movement does not
        // stretch its blend. At speed 1, 0.05 s is 3 blend frames, but 1.5 movement frames at rate
        // 0.5.
        if (m_blendDone < m_blendFrames) m_blendDone += frames;
        m_frame += frames * m_frameRate;
        // The slack lets a pass end on its intended frame when summed frame times fall just short
        // of it.
        if (m_frame >= m_length - kFrameSlack) {
            if (m_loop) {
                // One long frame may cover several passes: length 30 at frame 65 makes 2 passes
                // and leaves frame 5. The time drops by all of them, even when fewer are reported.
                int passes = std::max(1, static_cast<int>(std::floor((m_frame + kFrameSlack) / m_length)));
                m_frame = std::max(0.0, m_frame - passes * m_length);
                for (int i = 0; i < std::min(passes, kMaxPassesReported); ++i)
                    m_pending.push_back({kMovementLoopComplete, movement.name, m_generation});
            } else {
                m_frame = m_length;
                // Holds the end pose: later updates skip the advance until start() clears this.
                m_complete = true;
                m_pending.push_back({kMovementComplete, movement.name, m_generation});
            }
        }
        applyPose();
    }
    // Runs even while paused or stopped, so queued events are not held back.
    dispatch();
}

void ArmatureAnimation::dispatch() {
    if (m_pending.empty()) return;
    // The batch takes the kept storage, and m_pending the batch's (both keep their room).
    std::vector<PendingEvent> batch = std::move(m_delivering);
    batch.clear();
    // Events that a listener causes go into the emptied m_pending and wait for the next dispatch,
    // so the loop's batch does not change under it.
    batch.swap(m_pending);
    for (const PendingEvent& e : batch) {
        // A movement started since (by a listener, or twice in one frame) supersedes the older events.
        if (e.generation != m_generation) continue;
        // The local copy keeps the listener alive during its own call.
        const std::shared_ptr<const MovementEventListener> listener = m_listener;   // the listener may replace itself
        if (!listener) continue;
        (*listener)(m_armature, e.type, e.movement);
        // Taken out of the running scene by the listener: the rest of the frame's events are dropped.
        if (!m_armature->isRunning()) break;
    }
    batch.clear();
    m_delivering = std::move(batch);
}

} // namespace engine
