/*
 * Keeps timed calls and per-frame callbacks grouped by an owner pointer and runs them from update,
 * once per frame. The two main lists decide the running order and own the entries, while the owner
 * records hold plain pointers to the same entries for lookup and pausing. Removal has two steps:
 * an entry is first marked as removed, which stops further calls at once, and compact deletes it
 * later. During update that deletion waits until both loops are finished, so callbacks may
 * unschedule anything, themselves included.
 */
#include "engine/scheduler/Scheduler.h"

#include <algorithm>

namespace engine {

namespace {
// Slack in seconds for summed frame times: a timer this close to its due time fires now instead of
// a frame late.
constexpr double kEpsilon = 1e-6;
}

Scheduler::Timer* Scheduler::findTimer(const void* ownerKey, const std::string& key) const {
    auto it = m_owners.find(ownerKey);
    if (it == m_owners.end()) return nullptr;
    for (Timer* t : it->second.timers)
        if (!t->removed && t->key == key) return t;
    return nullptr;
}

void Scheduler::schedule(Callback fn, const void* ownerKey, const std::string& key, float interval, unsigned repeat,
                         float delay, bool paused) {
    // An existing live timer keeps its callback, repeat count, delay and elapsed time; the other
    // arguments are ignored.
    if (Timer* t = findTimer(ownerKey, key)) {
        t->interval = std::max(0.0f, interval);
        return;
    }
    Owner& o = owner(ownerKey);
    // The paused argument counts only for an owner with nothing scheduled. Otherwise the new timer
    // takes the state the owner already has.
    if (o.timers.empty() && !o.update) o.paused = paused;
    Timer* t = new Timer{ownerKey, o.paused, key, std::move(fn), std::max(0.0, double(interval)),
                         std::max(0.0, double(delay)), 0, repeat, 0, delay > 0, false};
    o.timers.push_back(t);
    m_timers.push_back(t);
}

void Scheduler::unschedule(const void* ownerKey, const std::string& key) {
    auto it = m_owners.find(ownerKey);
    if (it == m_owners.end()) return;
    auto& timers = it->second.timers;
    for (auto ti = timers.begin(); ti != timers.end(); ++ti) {
        if ((*ti)->key == key && !(*ti)->removed) {
            (*ti)->removed = true;
            // Leaves the owner's record now, while m_timers keeps the entry until compact deletes
            // it.
            timers.erase(ti);
            m_dirty = true;
            break;
        }
    }
    if (!m_updating) compact();
}

bool Scheduler::isScheduled(const void* ownerKey, const std::string& key) const {
    return findTimer(ownerKey, key) != nullptr;
}

void Scheduler::scheduleUpdate(Callback fn, const void* ownerKey, int priority, bool paused) {
    Owner& o = owner(ownerKey);
    // A second request for the same owner is dropped whole, so the first callback and priority
    // stay.
    if (o.update) return;
    if (o.timers.empty()) o.paused = paused;
    Update* u = new Update{ownerKey, o.paused, std::move(fn), priority, false};
    o.update = u;
    // Lower priority first; equal priorities in the order they were scheduled.
    auto pos = std::upper_bound(m_updates.begin(), m_updates.end(), priority,
                                [](int p, const Update* x) { return p < x->priority; });
    m_updates.insert(pos, u);
}

void Scheduler::unscheduleUpdate(const void* ownerKey) {
    auto it = m_owners.find(ownerKey);
    if (it == m_owners.end() || !it->second.update) return;
    it->second.update->removed = true;
    // Clearing the pointer at once lets a callback schedule a new update for this owner before the
    // old one is deleted.
    it->second.update = nullptr;
    m_dirty = true;
    if (!m_updating) compact();
}

void Scheduler::unscheduleAllForOwner(const void* ownerKey) {
    auto it = m_owners.find(ownerKey);
    if (it == m_owners.end()) return;
    for (Timer* t : it->second.timers) t->removed = true;
    if (it->second.update) it->second.update->removed = true;
    // The paused state goes with the record, so the next schedule call for this owner follows its
    // own paused argument.
    m_owners.erase(it);
    m_dirty = true;
    if (!m_updating) compact();
}

void Scheduler::unscheduleAll() {
    for (Timer* t : m_timers) t->removed = true;
    for (Update* u : m_updates) u->removed = true;
    m_owners.clear();
    m_dirty = true;
    if (!m_updating) compact();
}

void Scheduler::pauseOwner(const void* ownerKey) {
    auto it = m_owners.find(ownerKey);
    if (it == m_owners.end()) return;
    it->second.paused = true;
    for (Timer* t : it->second.timers) t->paused = true;
    if (it->second.update) it->second.update->paused = true;
}

void Scheduler::resumeOwner(const void* ownerKey) {
    auto it = m_owners.find(ownerKey);
    if (it == m_owners.end()) return;
    it->second.paused = false;
    for (Timer* t : it->second.timers) t->paused = false;
    if (it->second.update) it->second.update->paused = false;
}

bool Scheduler::isOwnerPaused(const void* ownerKey) const {
    auto it = m_owners.find(ownerKey);
    return it != m_owners.end() && it->second.paused;
}

std::size_t Scheduler::timerCount() const {
    std::size_t n = 0;
    // Removed timers can still be in the list during a frame, so they are skipped.
    for (const Timer* t : m_timers) n += !t->removed;
    return n;
}

void Scheduler::update(float rawDt) {
    double dt = double(rawDt) * m_timeScale;
    m_updating = true;
    // Updates and timers added during this frame wait for the next one.
    std::size_t updates = m_updates.size();
    for (std::size_t i = 0; i < updates; ++i) {
        Update* u = m_updates[i];
        if (!u->removed && !u->paused) u->fn(static_cast<float>(dt));
    }
    // Counted after the updates have run, so a timer scheduled by an update callback is visited in
    // this same frame, and one scheduled by a timer callback is not.
    std::size_t timers = m_timers.size();
    for (std::size_t i = 0; i < timers; ++i) {
        Timer* t = m_timers[i];
        // Skipped before time is added, so a paused timer resumes with the elapsed time it had.
        if (t->removed || t->paused) continue;
        t->elapsed += dt;
        // A long frame may owe several calls; a callback may unschedule its own timer.
        while (!t->removed && !t->paused) {
            // The delay replaces the interval for the first call only. With delay 2 and interval
            // 0.5 the calls come at 2, 2.5 and 3 seconds.
            double due = t->useDelay ? t->delay : t->interval;
            if (t->interval == 0 && !t->useDelay) {
                // every frame
                double e = t->elapsed;
                t->elapsed = 0;
                ++t->calls;
                bool last = t->repeat != kRepeatForever && t->calls > t->repeat;
                if (last) { t->removed = true; m_dirty = true; }
                t->fn(static_cast<float>(e));
                break;
            }
            if (t->elapsed + kEpsilon < due) break;
            // Keeps the remainder for later frames. With interval 0.5, a frame of 1.25 seconds
            // gives two calls of 0.5 and leaves 0.25.
            t->elapsed -= due;
            if (t->elapsed < kEpsilon) t->elapsed = 0;
            t->useDelay = false;
            ++t->calls;
            bool last = t->repeat != kRepeatForever && t->calls > t->repeat;
            // Marked before the call, so the callback can schedule the same key again and get a
            // fresh timer. A repeat of 2 ends here on the third call.
            if (last) { t->removed = true; m_dirty = true; }
            t->fn(static_cast<float>(due));
            if (last) break;
            // After its delay a zero-interval timer runs once per frame; without this break the
            // loop would call it again in the same frame.
            if (t->interval == 0) { t->elapsed = 0; break; }
        }
    }
    m_updating = false;
    if (m_dirty) compact();
}

void Scheduler::compact() {
    // The loops in update index these lists and run callbacks stored inside the entries, so
    // nothing may be deleted until they end.
    if (m_updating) return;
    auto dropTimer = [this](Timer* t) {
        if (!t->removed) return false;
        auto it = m_owners.find(t->owner);
        if (it != m_owners.end()) {
            auto& v = it->second.timers;
            v.erase(std::remove(v.begin(), v.end(), t), v.end());
            // A paused owner keeps its record even when empty, so isOwnerPaused still answers
            // true.
            if (v.empty() && !it->second.update && !it->second.paused) m_owners.erase(it);
        }
        delete t;
        return true;
    };
    m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(), dropTimer), m_timers.end());
    auto dropUpdate = [](Update* u) {
        if (!u->removed) return false;
        delete u;
        return true;
    };
    m_updates.erase(std::remove_if(m_updates.begin(), m_updates.end(), dropUpdate), m_updates.end());
    m_dirty = false;
}

} // namespace engine
