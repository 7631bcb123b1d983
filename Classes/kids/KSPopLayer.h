#pragma once
#include <map>
#include <vector>

#include "engine/base/Color.h"
#include "engine/scene/ColorLayer.h"

namespace kids {

// A full-screen colour layer that takes touches before everything else
// (priority -129) and passes them on only to the delegates registered with it.
// Scene layers, tools and dialogs derive from it; while it is visible in the
// running scene it claims every touch that begins, even when none of its
// delegates wants it, and swallows it when built to.
class KSPopLayer : public engine::ColorLayer {
public:
    static constexpr int kTouchPriority = -129;

    // Swallowing on, filled with `color`; null on failure.
    static KSPopLayer* create(const engine::Color4B& color);

    explicit KSPopLayer(bool swallow);
    ~KSPopLayer() override;
    // Transparent black; subclasses call it from their own init().
    bool init() override;

    void registerTouch(engine::TouchDelegate* delegate);
    void unRegisterTouch(engine::TouchDelegate* delegate);
    bool isContainTouch(engine::TouchDelegate* delegate) const;
    // Whether some touch now in progress was handed to `delegate`.
    bool holdsTouch(engine::TouchDelegate* delegate) const;

    void onEnter() override;
    void onExit() override;
    // Always at the pop layers' priority, even when a subclass turns the layer's touches on.
    void registerWithTouchDispatcher() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

    std::vector<engine::TouchDelegate*> m_delegates;
    engine::TouchDelegate* m_currentDelegate = nullptr;
    bool m_swallow;

private:
    // The registered delegate the touch was handed to, or null.
    engine::TouchDelegate* ownerOf(engine::Touch* touch) const;

    bool m_registered = false;
    // The delegate each touch in progress was handed to, by touch id: with several fingers
    // down, each finger's moves and release reach the delegate it began on.
    std::map<int, engine::TouchDelegate*> m_touchOwners;
};

} // namespace kids
