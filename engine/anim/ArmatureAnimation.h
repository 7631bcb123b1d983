#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/ArmatureData.h"
#include "engine/anim/Bone.h"

namespace engine {

class Armature;

// What a movement event reports.
enum MovementEventType {
    kMovementStart = 0,          // a movement started playing
    kMovementComplete = 1,       // a movement that does not loop reached its end (sent once)
    kMovementLoopComplete = 2,   // a looping movement finished a pass
};

// Called with the armature, the event and the movement's name.
using MovementEventListener = std::function<void(Armature*, MovementEventType, const std::string&)>;

// Plays an armature's movements. Time comes from the armature's per-frame update:
// a movement of "dr" frames lasts dr / (60 * "sc" * speed scale) seconds. Bones
// follow their key frames (tweened with each frame's easing), blending in from
// the previous pose over the movement's transition frames. Events are queued and
// delivered after the frame's pose is applied; a listener may play another
// movement or remove the armature from inside its call.
class ArmatureAnimation {
public:
    static constexpr int kOwn = -1;            // duration, loop or easing: the movement's own
    static constexpr int kOwnEasing = 10000;   // easing: the movement's own

    explicit ArmatureAnimation(Armature* armature);
    void setAnimationData(std::shared_ptr<const AnimationData> data) { m_data = std::move(data); }
    const AnimationData* animationData() const { return m_data.get(); }

    // Starts a movement from its first frame. `durationTo`: blend-in frames; `durationTween`:
    // the frames its "dr" frames are played over; `loop`: 0 plays once, above 0 loops;
    // `tweenEasing`: the easing over a pass. -1 (and 10000 for the easing) take the
    // movement's own. An unknown name or index is logged and changes nothing.
    void play(const std::string& name, int durationTo = kOwn, int durationTween = kOwn, int loop = kOwn,
              int tweenEasing = kOwnEasing);
    void playByIndex(int index, int durationTo = kOwn, int durationTween = kOwn, int loop = kOwn,
                     int tweenEasing = kOwnEasing);

    // Pause holds the movement's time (and its pose) until resume. Playing a movement resumes.
    void pause() { m_paused = true; }
    void resume() { m_paused = false; }
    bool isPaused() const { return m_paused; }
    // Stops the movement where it is: the pose stays, no more events.
    void stop();

    // Multiplies every movement's speed (1 = as authored). Negative counts as 0.
    void setSpeedScale(float scale) { m_speedScale = scale > 0 ? scale : 0; }
    float getSpeedScale() const { return m_speedScale; }

    // The movement playing (or last played), "" before any.
    std::string getCurrentMovementID() const;
    int getCurrentMovementIndex() const { return m_index; }
    // Where the current movement is, in its frames (0 .. "dr").
    float getCurrentFrame() const { return static_cast<float>(m_frame); }
    int getCurrentFrameIndex() const { return static_cast<int>(m_frame); }
    bool isPlaying() const { return m_index >= 0 && m_running && !m_paused && !m_complete; }
    // A movement that does not loop reached its end and holds its last frame.
    bool isComplete() const { return m_complete; }
    bool currentMovementLoops() const { return m_loop; }

    int getMovementCount() const { return m_data ? static_cast<int>(m_data->movements.size()) : 0; }
    bool hasMovement(const std::string& name) const { return m_data && m_data->movementIndex(name) >= 0; }

    // One listener at a time; a null function removes it. Listeners are not owned.
    void setMovementEventListener(MovementEventListener listener) { setListener(std::move(listener)); }
    template <class T>
    void setMovementEventListener(T* target, void (T::*method)(Armature*, MovementEventType, const std::string&)) {
        if (!target || !method) { m_listener = nullptr; return; }
        setListener([target, method](Armature* a, MovementEventType t, const std::string& id) { (target->*method)(a, t, id); });
    }
    template <class T>
    void setMovementEventListener(T* target, void (T::*method)(Armature*, MovementEventType, const char*)) {
        if (!target || !method) { m_listener = nullptr; return; }
        setListener([target, method](Armature* a, MovementEventType t, const std::string& id) {
            (target->*method)(a, t, id.c_str());
        });
    }
    bool hasMovementEventListener() const { return static_cast<bool>(m_listener); }

    // One frame: advances time, applies the pose, delivers the events. The armature calls it.
    void update(float dt);
    // Sets every bone to the current movement's pose at the current time.
    void applyPose();

private:
    struct PendingEvent {
        MovementEventType type;
        std::string movement;
        unsigned generation;
    };
    void start(int index, int durationTo, int durationTween, int loop, int tweenEasing);
    BonePose poseAt(const MovementBoneData* bone, double frame) const;
    void dispatch();

    Armature* m_armature;   // owns this
    std::shared_ptr<const AnimationData> m_data;
    int m_index = -1;
    double m_frame = 0;          // in the movement's frames
    double m_frameRate = 1;      // movement frames per frame at 60 a second, before the speed scale
    double m_length = 0;         // "dr"
    bool m_loop = false;
    int m_easing = 0;
    double m_blendFrames = 0;    // transition length (frames at 60 a second)
    double m_blendDone = 0;
    std::vector<BonePose> m_blendFrom;
    bool m_running = false;
    bool m_paused = false;
    bool m_complete = false;
    float m_speedScale = 1;
    unsigned m_generation = 0;   // one more for every movement started
    std::vector<PendingEvent> m_pending;
    std::vector<PendingEvent> m_delivering;   // the batch being delivered (kept: no allocation a frame)
    // Shared, so delivering an event holds the listener without copying it (a listener may replace itself).
    std::shared_ptr<const MovementEventListener> m_listener;
    void setListener(MovementEventListener listener) {
        m_listener = listener ? std::make_shared<const MovementEventListener>(std::move(listener)) : nullptr;
    }
};

} // namespace engine
