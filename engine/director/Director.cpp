/*
 * Runs the program frame by frame and controls how one scene gives way to the next. replaceScene
 * only notes the wanted scene; mainLoop swaps it in through setNextScene before actions and
 * updates run, so a scene is not torn down in the middle of its own callback. The class also maps
 * design coordinates to frame pixels, with a scale and offset that updateScale recomputes when
 * either size or the policy is set.
 */
#include "engine/director/Director.h"

#include <algorithm>

#include "engine/base/Clock.h"
#include "engine/base/Ref.h"
#include "engine/base/TaskQueue.h"
#include "engine/net/HttpClient.h"
#include "engine/director/Transition.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"

namespace engine {

Director& Director::instance() {
    // Never destroyed: nodes that outlive main() still reach it from their destructors.
    static Director* director = new Director();
    return *director;
}

Director::Director() { updateScale(); }

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (m_running) {
        replaceScene(scene);
        return;
    }
    // Set before the enter calls, so code run from them already finds this scene through
    // getRunningScene.
    m_running = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (!m_running) {
        runWithScene(scene);
        return;
    }
    // A second call before the next frame overwrites the first, whose scene then never enters.
    m_next = scene;
}

void Director::setNextScene() {
    RefPtr<Scene> next = m_next;
    // Cleared before any callback runs, so a replaceScene made from an exit or enter call is kept
    // for the next frame instead of being wiped.
    m_next.reset();
    bool runningIsTransition = dynamic_cast<TransitionScene*>(m_running.get()) != nullptr;
    bool nextIsTransition = dynamic_cast<TransitionScene*>(next.get()) != nullptr;
    // Exit and enter calls depend on transitions. From scene A to B, A exits and B enters fully.
    // From A to transition T, A gets no exit calls here and T only onEnter. From T to B, T exits
    // and B gets no enter calls; those are left to the transition.
    if (m_running && !nextIsTransition) {
        m_running->onExitTransitionDidStart();
        m_running->onExit();
        m_running->cleanup();
    }
    // Has to be read before the assignment, after which m_running is set in any case.
    const bool replaced = m_running != nullptr;
    m_running = next;
    if (!runningIsTransition || nextIsTransition) {
        m_running->onEnter();
        if (!nextIsTransition) m_running->onEnterTransitionDidFinish();
    }
    // The scene that was left is gone: pictures nothing holds any longer go with it.
    if (replaced && !nextIsTransition) TextureCache::instance().removeUnusedPictures();
}

void Director::end() { m_ending = true; }

// Screen settings, renderer, clear colour and purge hook survive a reset.
void Director::reset() {
    m_next.reset();
    if (m_running) {
        // Keeps the scene alive through its exit and cleanup while getRunningScene already reports
        // none.
        RefPtr<Scene> old = m_running;
        m_running.reset();
        if (old->isRunning()) {
            old->onExitTransitionDidStart();
            old->onExit();
        }
        old->cleanup();
    }
    AutoreleasePool::instance().drain();
    m_actionManager.removeAllActions();
    m_scheduler.unscheduleAll();
    m_touchDispatcher.removeAllDelegates();
    m_touchDispatcher.setEnabled(true);
    m_keypadDispatcher = KeypadDispatcher();
    m_overlay = nullptr;
    m_animating = true;
    m_ending = false;
    m_frames = 0;
    m_totalTime = 0;
    m_scheduler.setTimeScale(1);
    // Drained again for objects that the clearing steps above may have autoreleased.
    AutoreleasePool::instance().drain();
}

// --- screen ----------------------------------------------------------------------------------

void Director::setFrameSize(const Size& pixels) {
    m_frameSize = pixels;
    updateScale();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // updateScale divides by these sizes, so a zero must not get through.
    if (width <= 0 || height <= 0) return;
    m_designSize = Size(width, height);
    m_policy = policy;
    updateScale();
}

// For a 768x1024 design in a 1536x3072 frame the factors are 2 and 3. ShowAll takes 2 and leaves
// borders of 512 pixels above and below; NoBorder takes 3 and gives an x offset of -384, the width
// cropped on each side.
void Director::updateScale() {
    float sx = m_frameSize.width / m_designSize.width;
    float sy = m_frameSize.height / m_designSize.height;
    switch (m_policy) {
    case ResolutionPolicy::ExactFit: break;
    case ResolutionPolicy::NoBorder: sx = sy = std::max(sx, sy); break;
    case ResolutionPolicy::ShowAll: sx = sy = std::min(sx, sy); break;
    case ResolutionPolicy::FixedWidth: sy = sx; break;
    case ResolutionPolicy::FixedHeight: sx = sy; break;
    }
    m_scaleX = sx;
    m_scaleY = sy;
    m_viewOffset = Vec2((m_frameSize.width - m_designSize.width * sx) / 2,
                        (m_frameSize.height - m_designSize.height * sy) / 2);
}

Size Director::getVisibleSize() const {
    // With that NoBorder example, 1536 / 3 leaves 512 of the 768 design units visible, and
    // getVisibleOrigin gives x = 128.
    if (m_policy == ResolutionPolicy::NoBorder)
        return Size(std::min(m_designSize.width, m_frameSize.width / m_scaleX),
                    std::min(m_designSize.height, m_frameSize.height / m_scaleY));
    return m_designSize;
}

Vec2 Director::getVisibleOrigin() const {
    Size visible = getVisibleSize();
    return Vec2((m_designSize.width - visible.width) / 2, (m_designSize.height - visible.height) / 2);
}

Vec2 Director::convertToEngine(const Vec2& pixel) const {
    // Pixel y counts down from the top and engine y up from the bottom, hence the subtraction from
    // the frame height.
    return Vec2((pixel.x - m_viewOffset.x) / m_scaleX, (m_frameSize.height - pixel.y - m_viewOffset.y) / m_scaleY);
}

Vec2 Director::convertToPixels(const Vec2& point) const {
    return Vec2(point.x * m_scaleX + m_viewOffset.x, m_frameSize.height - (point.y * m_scaleY + m_viewOffset.y));
}

// --- frame loop ------------------------------------------------------------------------------

void Director::mainLoop(float dt) {
    Clock::advance(dt);
    HttpClient::awaitResponsesIfLockstep();
    // Tasks run ahead of the scene change, so a replaceScene made by one takes effect in this same
    // frame; one made by an action or timer waits for the next.
    TaskQueue::engineThread().runPending();
    if (m_animating) {
        if (m_next) setNextScene();
        m_actionManager.update(dt);
        m_scheduler.update(dt);
        ++m_frames;
        m_totalTime += dt;
        if (m_renderer) drawScene();
    }
    // Comes last so that autoreleased objects live until the frame is drawn, and runs even when
    // stopped so they do not pile up.
    AutoreleasePool::instance().drain();
}

void Director::drawScene() {
    if (!m_renderer) return;
    m_renderer->beginFrame(m_clearColor);
    // With no running scene the frame is still begun and ended, and the overlay still drawn.
    if (m_running) m_running->visit(*m_renderer, AffineTransform::identity());
    if (m_overlay) m_overlay(*m_renderer);
    m_renderer->endFrame();
}

void Director::purgeCachedData() {
    if (m_purgeHook) m_purgeHook();
}

} // namespace engine
