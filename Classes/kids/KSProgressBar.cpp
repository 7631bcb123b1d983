/*
 * Shows a value on a 0 to 100 scale as a picture that is gradually revealed. increase() turns an
 * amount into a repeated action; each round runs stepOnce(), which raises the value and starts the
 * fill animation, then check(), which stops the run at 100 and schedules the completion call. The
 * listener is a plain pointer, so it must stay alive for as long as it is set here.
 */
#include "kids/KSProgressBar.h"

#include <algorithm>

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/ProgressActions.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "kids/KSProgressCallback.h"

namespace kids {

KSProgressBar* KSProgressBar::create(const char* file) {
    auto* bar = new KSProgressBar();
    if (bar->initWithFile(file)) {
        bar->autorelease();
        return bar;
    }
    bar->release();
    return nullptr;
}

KSProgressBar::~KSProgressBar() = default;

bool KSProgressBar::initWithFile(const char* file) {
    if (!file || !engine::Node::init()) return false;
    engine::Sprite* picture = engine::Sprite::create(file);
    if (!picture) {
        engine::log("KSProgressBar: cannot load %s", file);
        return false;
    }
    const engine::Size size = picture->getContentSize();
    setContentSize(size);
    m_progressTimer = engine::ProgressTimer::create(picture);
    if (!m_progressTimer) return false;
    m_progressTimer->setType(engine::ProgressTimer::Type::Bar);
    // Midpoint x of 0 pins the fill to the left edge, and the change rate (1, 0) lets only the
    // width vary: at 25 percent the left quarter shows at full height.
    m_progressTimer->setMidpoint(engine::Vec2(0, 0));
    m_progressTimer->setBarChangeRate(engine::Vec2(1, 0));
    m_progressTimer->setPosition(size.width / 2, size.height / 2);
    addChild(m_progressTimer, 1);
    return true;
}

void KSProgressBar::setBackground(engine::Sprite* sprite) {
    if (!sprite) return;
    sprite->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    sprite->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    addChild(sprite, -1);
}

void KSProgressBar::setProgressCallback(KSProgressCallback* cb, float threshold) {
    m_progressCallback = cb;
    if (threshold >= 0 && threshold <= 100) m_threshold = threshold;
}

void KSProgressBar::increase(float amount) {
    if (m_value >= 100) return;
    // With m_maximum 20, an amount of 5 gives 5 / 20 * 100 = 25 steps. Fractions are cut, so 2.5
    // of 100 makes 2 steps; negative amounts, results below 1 and a zero maximum add nothing.
    float raw = m_maximum != 0 ? amount / m_maximum * 100 : 0;
    int steps = static_cast<int>(std::max(0.0f, std::min(100.0f, raw)));
    if (steps == 0) return;
    auto* run = engine::Repeat::create(
        engine::Sequence::create(engine::CallFunc::create([this] { stepOnce(); }),
                                 engine::CallFunc::create([this] { check(); })),
        static_cast<unsigned>(steps));
    run->setTag(kStepActionTag);
    runAction(run);
}

void KSProgressBar::stepOnce() {
    m_value += 1;
    m_progressTimer->runAction(engine::ProgressTo::create(0.5f, m_value));
    if (m_progressCallback) m_progressCallback->updateProgress(m_value);
}

void KSProgressBar::check() {
    if (m_value >= 100) stopActionByTag(kStepActionTag);
    if (m_progressCallback && m_value >= m_threshold && !m_fired) {
        // Set before the delay starts, so later steps past the threshold cannot schedule a second
        // call. The wait equals the half second of the step's fill animation, and the listener is
        // tested again afterwards because it may have been cleared meanwhile.
        m_fired = true;
        runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), engine::CallFunc::create([this] {
            if (m_progressCallback) m_progressCallback->fixedUpdate();
        })));
    }
}

} // namespace kids
