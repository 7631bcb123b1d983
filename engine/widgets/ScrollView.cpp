/*
 * Moves a container node inside a clipped view, driven by a finger, a timed animation, a flick or
 * code. These paths all write the offset through applyOffset, which runs the hook and then the
 * listener. A touch starts with the widget under it and becomes a drag past the threshold; on
 * release, startFling turns the recent samples into a speed. tick then advances either m_anim or
 * the flick, with m_anim taking precedence, and unschedules itself once both are idle.
 */
#include "engine/widgets/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Ease.h"
#include "engine/base/Clock.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
const ScheduleKey kTickKey = "widgets.scroll";
// A flick slows to this fraction of its speed each second; past a bound, much faster.
constexpr float kFriction = 0.03f;
constexpr float kOverscrollFriction = 1e-4f;
constexpr float kMinFlingSpeed = 40;    // units per second
constexpr float kStopSpeed = 15;
constexpr double kVelocityWindow = 0.1;  // seconds of finger movement that make the flick
constexpr float kRelocateTime = 0.25f;
} // namespace

ScrollView* ScrollView::create(const Size& viewSize) {
    ScrollView* v = new ScrollView();
    if (v->initWithViewSize(viewSize)) {
        v->autorelease();
        return v;
    }
    delete v;
    return nullptr;
}

bool ScrollView::initWithViewSize(const Size& viewSize) {
    setContentSize(viewSize);
    m_container = Node::create();
    m_container->setAnchorPoint(Vec2(0, 0));
    m_container->setContentSize(viewSize);
    addChild(m_container.get(), 0);
    return true;
}

ScrollView::~ScrollView() = default;

// The offset is neither clamped nor reported here; relocateContainer brings it back into bounds
// after a resize.
void ScrollView::setContainerSize(const Size& size) { m_container->setContentSize(size); }

const Size& ScrollView::getContainerSize() const { return m_container->getContentSize(); }

// --- offset ----------------------------------------------------------------------------------

Vec2 ScrollView::getContentOffset() const { return m_container->getPosition(); }

// Along an axis the view does not scroll, both bounds are where the container is now.
Vec2 ScrollView::getMinOffset() const {
    const Size& v = getViewSize();
    const Size& c = getContainerSize();
    Vec2 now = getContentOffset();
    // With a view 100 high, a container of 300 gives y bounds -200 and 0. A container of 60 gives
    // 40 for both bounds, which pins it to the top.
    return Vec2(m_direction == ScrollDirection::Vertical ? now.x : std::min(0.0f, v.width - c.width),
                m_direction == ScrollDirection::Horizontal ? now.y : v.height - c.height);
}

Vec2 ScrollView::getMaxOffset() const {
    const Size& v = getViewSize();
    const Size& c = getContainerSize();
    Vec2 now = getContentOffset();
    return Vec2(m_direction == ScrollDirection::Vertical ? now.x : 0,
                m_direction == ScrollDirection::Horizontal ? now.y : std::max(0.0f, v.height - c.height));
}

Vec2 ScrollView::axisMask(const Vec2& v) const {
    switch (m_direction) {
    case ScrollDirection::Horizontal: return Vec2(v.x, 0);
    case ScrollDirection::Vertical: return Vec2(0, v.y);
    case ScrollDirection::Both: break;
    }
    return v;
}

// Limits only the scrolling axes. The minimum never exceeds the maximum on these, as std::clamp
// requires.
Vec2 ScrollView::clampOffset(const Vec2& offset) const {
    Vec2 lo = getMinOffset(), hi = getMaxOffset();
    Vec2 out = offset;
    if (m_direction != ScrollDirection::Vertical) out.x = std::clamp(offset.x, lo.x, hi.x);
    if (m_direction != ScrollDirection::Horizontal) out.y = std::clamp(offset.y, lo.y, hi.y);
    return out;
}

bool ScrollView::isOutOfBounds(const Vec2& offset) const { return clampOffset(offset) != offset; }

void ScrollView::applyOffset(const Vec2& offset) {
    m_container->setPosition(offset);
    onContentOffsetChanged();
    // An offset set from inside the listener still moves the container and runs the hook, but does
    // not call the listener again. The extra reference and the copied listener cover a callback
    // that releases the view or replaces the listener.
    if (m_onScrolling && !m_inListener) {
        RefPtr<ScrollView> keep(this);
        m_inListener = true;
        ScrollingListener listener = m_onScrolling;
        listener(this);
        m_inListener = false;
    }
}

void ScrollView::setContentOffset(const Vec2& offset) {
    // Without this, the next tick would overwrite the new offset with the animation's own or carry
    // on the flick from it.
    stopAutoScroll();
    applyOffset(offset);
}

void ScrollView::setContentOffsetToTop() { setContentOffset(Vec2(getContentOffset().x, getMinOffset().y)); }
void ScrollView::setContentOffsetToBottom() { setContentOffset(Vec2(getContentOffset().x, getMaxOffset().y)); }
void ScrollView::setContentOffsetToLeft() { setContentOffset(Vec2(getMaxOffset().x, getContentOffset().y)); }
void ScrollView::setContentOffsetToRight() { setContentOffset(Vec2(getMinOffset().x, getContentOffset().y)); }

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float duration, Easing easing) {
    // Jumps at once, which also keeps a zero duration out of the division in tick.
    if (duration <= 0) {
        setContentOffset(offset);
        return;
    }
    m_flinging = false;
    m_anim.active = true;
    m_anim.from = getContentOffset();
    m_anim.to = offset;
    m_anim.elapsed = 0;
    m_anim.duration = duration;
    m_anim.easing = std::move(easing);
    ensureTicking();
}

void ScrollView::setContentOffsetEaseIn(const Vec2& offset, float duration, float rate) {
    setContentOffsetInDuration(offset, duration, [rate](float t) { return easing::in(t, rate); });
}

void ScrollView::stopAutoScroll() {
    // The scheduled tick is left in place; it finds nothing to do on its next run and removes
    // itself.
    m_anim.active = false;
    m_anim.easing = nullptr;
    m_flinging = false;
}

void ScrollView::relocateContainer(bool animated) {
    Vec2 target = clampOffset(getContentOffset());
    if (target == getContentOffset()) return;
    if (animated) setContentOffsetInDuration(target, kRelocateTime, [](float t) { return easing::out(t, 2); });
    else setContentOffset(target);
}

void ScrollView::ensureTicking() {
    if (!isScheduled(kTickKey)) schedule([this](float dt) { tick(dt); }, kTickKey, 0);
}

void ScrollView::tick(float dt) {
    RefPtr<ScrollView> keep(this);
    if (m_anim.active) {
        m_anim.elapsed += dt;
        // The small tolerance absorbs rounding in the summed frame times: with a duration of 0.25,
        // an elapsed time of 0.249995 already counts as the end.
        float t = m_anim.elapsed + 1e-5f >= m_anim.duration ? 1.0f : m_anim.elapsed / m_anim.duration;
        Vec2 offset = m_anim.to;
        if (t < 1) {
            float k = m_anim.easing ? m_anim.easing(t) : t;
            offset = m_anim.from + (m_anim.to - m_anim.from) * k;
        } else {
            // Cleared before the last offset is reported, so an animation that the listener starts
            // in response is not wiped out here.
            m_anim.active = false;
            m_anim.easing = nullptr;
        }
        // Every step is reported, also one that leaves the offset where it was.
        applyOffset(offset);
    } else if (m_flinging) {
        Vec2 offset = getContentOffset() + axisMask(m_velocity * dt);
        bool outside = isOutOfBounds(offset);
        // Without auto relocation the flick stops at the bound. Only the axis that hit it loses
        // its speed, so a view scrolling both ways can go on along the other.
        if (outside && !m_autoRelocate) {
            Vec2 clamped = clampOffset(offset);
            if (clamped.x != offset.x) m_velocity.x = 0;
            if (clamped.y != offset.y) m_velocity.y = 0;
            offset = clamped;
        }
        // Raising the factor to dt makes the slowdown independent of the frame rate. After half a
        // second inside the bounds, 1000 units per second falls to 1000 * sqrt(0.03), about 173;
        // outside it falls to 10.
        m_velocity = m_velocity * std::pow(outside ? kOverscrollFriction : kFriction, dt);
        if (offset != getContentOffset()) applyOffset(offset);
        // m_flinging is read again because the listener may have stopped the flick during
        // applyOffset.
        if (m_flinging && axisMask(m_velocity).length() < kStopSpeed) {
            m_flinging = false;
            if (m_autoRelocate) relocateContainer(true);
        }
    }
    // Checked last, so a glide back or an animation started during this step keeps the tick
    // scheduled.
    if (!m_anim.active && !m_flinging) unschedule(kTickKey);
}

// --- switches --------------------------------------------------------------------------------

void ScrollView::setTouchEnble_wex(bool enabled) {
    m_touchEnabledWex = enabled;
    if (!enabled && m_touch) onTouchCancelled(m_touch.get(), 0);
}

// --- touches ---------------------------------------------------------------------------------

bool ScrollView::onTouchBegan(Touch* touch) {
    if (!m_touchEnabledWex || m_touch || !hitTest(touch->getLocation())) return false;
    m_touch = touch;
    m_dragging = false;
    m_samples.clear();
    // Kept in the view's space, so that moving the container does not shift the starting point.
    m_touchStart = convertToNodeSpace(touch->getLocation());
    // A finger stops a flick or a glide where it is.
    if (m_flinging || m_anim.active) stopAutoScroll();
    // The result may be null. The touch is kept all the same, so a drag can begin between widgets.
    m_pressedChild = Widget::offerTouch(m_container.get(), touch);
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, float duration) {
    if (!isTracking(touch)) return;
    RefPtr<ScrollView> keep(this);
    Vec2 here = convertToNodeSpace(touch->getLocation());
    Vec2 before = convertToNodeSpace(touch->getPreviousLocation());
    if (!m_dragging) {
        // Only movement along a scrolling axis counts: in a vertical view, 30 sideways and 5 up is
        // a travel of 5 and stays with the child, while 12 up starts a drag.
        float travelled = axisMask(here - m_touchStart).length();
        if (m_dragable && travelled > kDragThreshold) {
            m_dragging = true;
            if (RefPtr<Widget> child = std::move(m_pressedChild)) child->onTouchCancelled(touch, duration);
            // The container catches up with the finger from where it went down.
            before = m_touchStart;
        } else {
            if (m_pressedChild) m_pressedChild->onTouchMoved(touch, duration);
            return;
        }
    }
    Vec2 delta = axisMask(here - before);
    Vec2 offset = getContentOffset();
    Vec2 next = offset + delta;
    if (m_autoRelocate) {
        // The whole step is halved once it would end outside: at the upper bound 0, a finger
        // movement of 20 pulls the container by 10.
        if (isOutOfBounds(next)) next = offset + delta * 0.5f;
    } else {
        next = clampOffset(next);
    }
    if (next != offset) applyOffset(next);
    double now = Clock::now();
    // Samples hold the offset reached, not the finger's position, so clamped or halved movement
    // lowers the flick speed. Old ones are dropped, but two are kept so that a speed can be worked
    // out.
    m_samples.push_back({now, getContentOffset()});
    while (m_samples.size() > 2 && now - m_samples.front().time > kVelocityWindow) m_samples.pop_front();
}

void ScrollView::startFling() {
    m_velocity = Vec2();
    double now = Clock::now();
    // A finger that rests longer than the window before lifting gives no flick. Otherwise the
    // speed is the average over the samples: 30 units in 0.1 seconds give 300 per second.
    if (m_deaccelerate && m_samples.size() >= 2 && now - m_samples.back().time <= kVelocityWindow) {
        const Sample& first = m_samples.front();
        const Sample& last = m_samples.back();
        double span = last.time - first.time;
        if (span > 0) m_velocity = (last.offset - first.offset) / static_cast<float>(span);
    }
    m_samples.clear();
    if (axisMask(m_velocity).length() >= kMinFlingSpeed) {
        m_flinging = true;
        ensureTicking();
    } else if (m_autoRelocate) {
        relocateContainer(true);
    }
}

void ScrollView::onTouchEnded(Touch* touch, float duration) {
    if (!isTracking(touch)) return;
    RefPtr<ScrollView> keep(this);
    // Reset before the child is told, so a tap handler that takes this view out of the scene does
    // not make onExit cancel a touch that has ended.
    m_touch.reset();
    if (m_dragging) {
        m_dragging = false;
        startFling();
    } else if (RefPtr<Widget> child = std::move(m_pressedChild)) {
        child->onTouchEnded(touch, duration);
    }
}

void ScrollView::onTouchCancelled(Touch* touch, float duration) {
    if (!isTracking(touch)) return;
    RefPtr<ScrollView> keep(this);
    m_touch.reset();
    m_samples.clear();
    if (m_dragging) {
        m_dragging = false;
        // A cancelled drag never flicks; it only glides back if it was pulled past a bound.
        if (m_autoRelocate) relocateContainer(true);
    } else if (RefPtr<Widget> child = std::move(m_pressedChild)) {
        child->onTouchCancelled(touch, duration);
    }
}

Widget* ScrollView::onLongPress(Touch* touch) {
    if (!isTracking(touch) || m_dragging || !m_pressedChild) return nullptr;
    // Holds the child through its handler, which may change the tree.
    RefPtr<Widget> child = m_pressedChild;
    return child->onLongPress(touch);
}

void ScrollView::cleanup() {
    stopAutoScroll();
    Widget::cleanup();
}

// --- drawing ---------------------------------------------------------------------------------

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    // The clip box needs the view's own transform, while Node::visit is handed the parent's. The
    // hidden case returns before the push, so pushes and pops stay paired.
    AffineTransform world = nodeToParentTransform().concat(parentToWorld);
    const Size& s = getViewSize();
    renderer.pushClipRect(world.apply(Rect(0, 0, s.width, s.height)));
    Node::visit(renderer, parentToWorld);
    renderer.popClipRect();
}

} // namespace engine
