#pragma once
#include <deque>
#include <functional>

#include "engine/widgets/Widget.h"

namespace engine {

enum class ScrollDirection { Horizontal, Vertical, Both };

// A window onto a larger container: the view (its content size) shows the part
// of the container that the content offset brings into it, and draws nothing
// outside its own box.
//
// The content offset is the container's position in the view: (0, 0) puts the
// container's lower-left corner at the view's lower-left corner. Along an axis
// the offsets run from the view's length minus the container's (the "top" of a
// vertical view, the "right" end of a horizontal one) up to 0 (the "bottom",
// the "left" end). A container shorter than the view stays at the top (vertical)
// or at the left (horizontal). Along an axis the view does not scroll, both bounds
// are the container's present offset, so gliding to a bound never moves it sideways.
//
// Touches: a finger on the view is taken (even between its widgets). It first goes
// to the widget under it inside the container; once it has moved far enough along
// a scrolling axis the view takes it over (the widget's touch is cancelled) and the
// container follows the finger. Dragging stops at the bounds; with auto relocation
// on, the container can be pulled past them by half the finger's way and glides
// back when the finger lets go. A flick keeps it scrolling for a moment.
//
// The scrolling listener hears every change of the content offset: drags, glides,
// animations and offsets set by code (but not those set from inside the listener).
class ScrollView : public Widget {
public:
    using ScrollingListener = std::function<void(ScrollView* sender)>;
    using Easing = std::function<float(float)>;

    static ScrollView* create(const Size& viewSize);
    bool initWithViewSize(const Size& viewSize);
    ~ScrollView() override;

    void setViewSize(const Size& size) { setContentSize(size); }
    const Size& getViewSize() const { return getContentSize(); }

    void setDirection(ScrollDirection direction) { m_direction = direction; }
    ScrollDirection getDirection() const { return m_direction; }

    Node* getContainer() const { return m_container.get(); }
    virtual void setContainerSize(const Size& size);
    const Size& getContainerSize() const;

    // --- offset ------------------------------------------------------------------------------
    // Sets the offset as given (code may place it past the bounds; the listener decides).
    // Stops a running animation or glide.
    void setContentOffset(const Vec2& offset);
    Vec2 getContentOffset() const;
    Vec2 getMinOffset() const;
    Vec2 getMaxOffset() const;
    void setContentOffsetToTop();
    void setContentOffsetToBottom();
    void setContentOffsetToLeft();
    void setContentOffsetToRight();

    // Moves the offset to `offset` over `duration` seconds, evenly or bent by an easing
    // curve (fraction of time -> fraction of the way). Frames of the engine clock drive it;
    // the last step lands exactly on `offset`.
    void setContentOffsetInDuration(const Vec2& offset, float duration, Easing easing = nullptr);
    // The same with the ease-in curve t^rate.
    void setContentOffsetEaseIn(const Vec2& offset, float duration, float rate);
    // Whether an animation, a flick or a glide back is moving the container.
    bool isAutoScrolling() const { return m_anim.active || m_flinging; }
    void stopAutoScroll();

    void setOnScrollingListener(ScrollingListener listener) { m_onScrolling = std::move(listener); }

    // --- switches ----------------------------------------------------------------------------
    // The view's own touch switch: off, neither the view nor anything in it takes a touch.
    void setTouchEnble_wex(bool enabled);
    bool getTouchEnble_wex() const { return m_touchEnabledWex; }
    // Whether a finger can move the container (widgets inside still take touches).
    void setDragable(bool dragable) { m_dragable = dragable; }
    bool isDragable() const { return m_dragable; }
    // Whether the container may be pulled past its bounds and glide back.
    void setAutoRelocate(bool on) { m_autoRelocate = on; }
    bool isAutoRelocate() const { return m_autoRelocate; }
    // Moves the offset back into its bounds (gliding or at once).
    void relocateContainer(bool animated);
    // Whether a flick keeps scrolling after the finger lets go.
    void setDeaccelerateable(bool on) { m_deaccelerate = on; }
    bool isDeaccelerateable() const { return m_deaccelerate; }
    bool isDragging() const { return m_dragging; }

    // --- touches -----------------------------------------------------------------------------
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch, float duration) override;
    void onTouchEnded(Touch* touch, float duration) override;
    void onTouchCancelled(Touch* touch, float duration) override;
    Widget* onLongPress(Touch* touch) override;

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    // Removing the view with clean-up also ends its animation and its flick.
    void cleanup() override;

    // How far (design units) a finger moves before the view takes it over.
    static constexpr float kDragThreshold = 10;

protected:
    // Called after every change of the offset, before the listener.
    virtual void onContentOffsetChanged() {}
    // Writes the offset and tells the hook and the listener.
    void applyOffset(const Vec2& offset);
    Vec2 clampOffset(const Vec2& offset) const;
    bool isOutOfBounds(const Vec2& offset) const;
    Vec2 axisMask(const Vec2& v) const;

private:
    void tick(float dt);
    void ensureTicking();
    void startFling();
    void releaseChild(Touch* touch, float duration);

    RefPtr<Node> m_container;
    ScrollDirection m_direction = ScrollDirection::Vertical;
    ScrollingListener m_onScrolling;
    bool m_inListener = false;

    bool m_touchEnabledWex = true;
    bool m_dragable = true;
    bool m_autoRelocate = false;
    bool m_deaccelerate = true;

    // The finger.
    RefPtr<Widget> m_pressedChild;
    bool m_dragging = false;
    Vec2 m_touchStart;   // in the view's space
    struct Sample {
        double time;
        Vec2 offset;
    };
    std::deque<Sample> m_samples;

    // Animation.
    struct Anim {
        bool active = false;
        Vec2 from, to;
        float elapsed = 0, duration = 0;
        Easing easing;
    } m_anim;
    bool m_flinging = false;
    Vec2 m_velocity;
    bool m_ticking = false;
};

} // namespace engine
