#pragma once
#include <functional>

#include "engine/actions/Action.h"

namespace engine { class Node; }

enum kAdsType { kTypeChartboost = 0, kTypeMopub = 1, kTypeRandom = 2, kTypeOnlyBanner = 3, kTypeNotAds = 4 };

// Asks for a full-screen ad, waits while it shows, then calls back. Runs on a
// node like any interval action; it ends early when the ad fails, closes or
// shows for more than 60 s, and otherwise after its duration.
class AdsAction : public engine::ActionInterval {
public:
    enum Status { Idle = 0, NotShow = 1, Showing = 2, Closed = 3 };

    // `endSelector` (may be empty) is called when the action stops.
    static AdsAction* create(std::function<void()> endSelector, float duration, kAdsType kind,
                             bool requestBannerAfter);
    static void hideBanner();

    // An object and its member that receive the action's target node when the action stops.
    template <class T>
    void setEndCallback(T* target, void (T::*callback)(engine::Node*)) {
        m_endTarget = target;
        m_endCallback = [target, callback](engine::Node* node) { (target->*callback)(node); };
    }

    void startWithTarget(engine::Node* target) override;
    void step(float dt) override;
    void stop() override;

    int currentStatus() const { return m_currentStatus; }
    int preheatCount() const { return m_preheatCount; }
    float showingTime() const { return m_showingTime; }

    static const char* kindName(int kind);

private:
    AdsAction() = default;
    void close(const char* why);

    int m_preheatCount = 0;
    int m_currentStatus = Idle;
    kAdsType m_ADStype = kTypeNotAds;
    float m_showingTime = 0;
    int m_savedFramebuffer = 0;
    std::function<void()> m_endSelector;
    void* m_endTarget = nullptr;
    std::function<void(engine::Node*)> m_endCallback;
    bool m_requestBannerAfter = false;
};
