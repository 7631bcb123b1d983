/*
 * Plays a timed change between two scenes, with one clock, m_elapsed, driving both its end and the
 * fade. initWithDuration() captures both scenes, onEnter() starts the frame updates, and update()
 * adds up time until finish() hands the incoming scene to the Director. Touch dispatch stays off
 * from onEnter() to onExit(), and the outgoing scene is held until cleanup().
 */
#include "engine/director/Transition.h"

#include <algorithm>

#include "engine/director/Director.h"
#include "engine/render/Renderer.h"

namespace engine {

bool TransitionScene::initWithDuration(float seconds, Scene* scene) {
    if (!scene || !Scene::init()) return false;
    m_duration = std::max(0.0f, seconds);
    m_in = scene;
    m_out = Director::instance().getRunningScene();
    if (!m_out) {
        m_out = Scene::create();
    }
    // Fails when the requested scene is already the running one, since it cannot both enter and
    // exit.
    return m_in.get() != m_out.get();
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    Director::instance().touchDispatcher().setEnabled(false);
    if (m_out) m_out->onExitTransitionDidStart();
    m_in->onEnter();
    scheduleUpdate();
}

void TransitionScene::update(float dt) {
    if (m_finished) return;
    m_elapsed += dt;
    // The small tolerance keeps rounding in the summed frame times from costing one more frame.
    if (m_elapsed >= m_duration - 1e-6f) finish();
}

void TransitionScene::finish() {
    m_finished = true;
    m_elapsed = m_duration;
    unscheduleUpdate();
    Director::instance().replaceScene(m_in.get());
}

void TransitionScene::onExit() {
    Scene::onExit();
    Director::instance().touchDispatcher().setEnabled(true);
    if (m_out && m_out->isRunning()) m_out->onExit();
    m_in->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (m_out) m_out->cleanup();
    m_out.reset();
}

TransitionFade* TransitionFade::create(float seconds, Scene* scene, Color3B color) {
    auto* t = new TransitionFade();
    if (t->initWithDuration(seconds, scene)) {
        t->m_fadeColor = color;
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

// Rises to full at the midpoint, where visit() swaps scenes, so the swap is hidden. With a
// duration of 1, 0.25 elapsed gives k = 0.5 and opacity 128.
uint8_t TransitionFade::overlayOpacity() const {
    if (m_duration <= 0) return 0;
    float half = m_duration / 2;
    float k = m_elapsed < half ? m_elapsed / half : (m_duration - m_elapsed) / half;
    return static_cast<uint8_t>(std::clamp(k, 0.0f, 1.0f) * 255.0f + 0.5f);
}

void TransitionFade::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    Scene* shown = (m_elapsed < m_duration / 2) ? m_out.get() : m_in.get();
    if (shown) shown->visit(renderer, parentToWorld);
    Size size = Director::instance().getWinSize();
    renderer.drawSolidRect(Rect(0, 0, size.width, size.height), parentToWorld, Color4B(m_fadeColor, overlayOpacity()));
}

} // namespace engine
