#pragma once
#include <functional>
#include <memory>

#include "engine/actions/ActionManager.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scheduler/Scheduler.h"

namespace engine {

class Scene;
class Renderer;

// How the design area is fitted to the frame (the window or screen, in pixels).
enum class ResolutionPolicy {
    ExactFit,     // stretch both ways
    NoBorder,     // scale to fill the frame, cropping what overflows
    ShowAll,      // scale to fit inside the frame, leaving borders
    FixedWidth,
    FixedHeight,
};

// Runs the frame loop: the running scene, scene changes, the scheduler and the
// action manager, touch and key dispatch, drawing, and the autorelease pool.
class Director {
public:
    static Director& instance();

    // --- scenes ------------------------------------------------------------------------------
    void runWithScene(Scene* scene);       // first scene: enters and finishes its transition at once
    // Takes effect at the start of the next frame. Once the old scene is gone (a transition to
    // the new one has ended), the pictures read from files that nothing holds any longer are dropped.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return m_running.get(); }
    Scene* getNextScene() const { return m_next.get(); }
    // Ends the program's frame loop after this frame; the running scene exits.
    void end();
    bool isEnding() const { return m_ending; }
    // Drops everything: scenes exit, schedules and actions go. Used between tests.
    void reset();

    // --- screen ------------------------------------------------------------------------------
    void setFrameSize(const Size& pixels);
    const Size& getFrameSize() const { return m_frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return m_designSize; }
    ResolutionPolicy getResolutionPolicy() const { return m_policy; }
    // The part of the design area that is on screen.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Size getWinSize() const { return m_designSize; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    // Window pixels (origin top left) to engine coordinates, and back.
    Vec2 convertToEngine(const Vec2& pixel) const;
    Vec2 convertToPixels(const Vec2& point) const;

    // --- frame loop --------------------------------------------------------------------------
    void setAnimationInterval(double seconds) { m_interval = seconds; }
    double getAnimationInterval() const { return m_interval; }
    void stopAnimation() { m_animating = false; }
    void startAnimation() { m_animating = true; }
    bool isAnimating() const { return m_animating; }
    // One frame of `dt` seconds: queued tasks, scene change, actions, updates and
    // timed calls, drawing (when a renderer is set), then the autorelease pool.
    // With the loop stopped only the queue and the pool are served.
    void mainLoop(float dt);
    unsigned long frameCount() const { return m_frames; }
    double totalTime() const { return m_totalTime; }

    void setRenderer(Renderer* renderer) { m_renderer = renderer; }
    Renderer* getRenderer() const { return m_renderer; }
    void setClearColor(Color4B color) { m_clearColor = color; }
    // Draws the running scene now (also done by mainLoop).
    void drawScene();
    // Drawn over the running scene at the end of each drawn frame, outside the scene (it is no
    // node of it, takes no touches and is not updated): developer tools such as an inspector.
    void setOverlay(std::function<void(Renderer&)> overlay) { m_overlay = std::move(overlay); }

    void purgeCachedData();

    Scheduler& scheduler() { return m_scheduler; }
    ActionManager& actionManager() { return m_actionManager; }
    TouchDispatcher& touchDispatcher() { return m_touchDispatcher; }
    KeypadDispatcher& keypadDispatcher() { return m_keypadDispatcher; }

    // Hooks for the program and the engine's services.
    void setPurgeHook(std::function<void()> hook) { m_purgeHook = std::move(hook); }

private:
    Director();
    void setNextScene();
    void updateScale();

    RefPtr<Scene> m_running;
    RefPtr<Scene> m_next;
    bool m_ending = false;
    Size m_frameSize{768, 1024};
    Size m_designSize{768, 1024};
    ResolutionPolicy m_policy = ResolutionPolicy::ExactFit;
    float m_scaleX = 1, m_scaleY = 1;
    Vec2 m_viewOffset;   // pixels: where the design area's lower-left corner lies in the frame
    double m_interval = 1.0 / 60;
    bool m_animating = true;
    unsigned long m_frames = 0;
    double m_totalTime = 0;
    Renderer* m_renderer = nullptr;
    Color4B m_clearColor{0, 0, 0, 255};
    std::function<void()> m_purgeHook;
    std::function<void(Renderer&)> m_overlay;

    Scheduler m_scheduler;
    ActionManager m_actionManager;
    TouchDispatcher m_touchDispatcher;
    KeypadDispatcher m_keypadDispatcher;
};

} // namespace engine
