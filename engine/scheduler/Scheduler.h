#pragma once
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Ref;

// Per-frame updates and timed calls, driven only by the frame loop.
// Order in a frame: updates by priority (lower first; equal priority in the
// order they were scheduled), then timed calls in the order they were scheduled.
class Scheduler {
public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned kRepeatForever = 0xfffffffeu;

    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Calls fn(elapsed) every `interval` seconds (0 = every frame), `repeat + 1` times
    // in all; the first call comes after `delay` seconds, or after `interval` when
    // `delay` is 0. Scheduling an existing (owner, key) again changes its interval only.
    void schedule(Callback fn, const void* owner, const std::string& key, float interval,
                  unsigned repeat = kRepeatForever, float delay = 0, bool paused = false);
    void unschedule(const void* owner, const std::string& key);
    bool isScheduled(const void* owner, const std::string& key) const;

    void scheduleUpdate(Callback fn, const void* owner, int priority, bool paused);
    void unscheduleUpdate(const void* owner);

    // Removes every update and timed call of the owner.
    void unscheduleAllForOwner(const void* owner);
    void unscheduleAll();
    void pauseOwner(const void* owner);
    void resumeOwner(const void* owner);
    bool isOwnerPaused(const void* owner) const;

    void setTimeScale(float scale) { m_timeScale = scale; }
    float getTimeScale() const { return m_timeScale; }

    void update(float dt);

    std::size_t timerCount() const;

private:
    struct Timer {
        const void* owner;
        bool paused = false;
        std::string key;
        Callback fn;
        double interval;
        double delay;
        double elapsed = 0;
        unsigned repeat;
        unsigned calls = 0;
        bool useDelay;
        bool removed = false;
    };
    struct Update {
        const void* owner;
        bool paused = false;
        Callback fn;
        int priority;
        bool removed = false;
    };
    Timer* findTimer(const void* owner, const std::string& key) const;
    void compact();

    std::vector<Timer*> m_timers;
    std::vector<Update*> m_updates;
    struct Owner {
        bool paused = false;
        std::vector<Timer*> timers;
        Update* update = nullptr;
    };
    Owner& owner(const void* key) { return m_owners[key]; }
    std::unordered_map<const void*, Owner> m_owners;
    float m_timeScale = 1;
    bool m_updating = false;
    bool m_dirty = false;
};

} // namespace engine
