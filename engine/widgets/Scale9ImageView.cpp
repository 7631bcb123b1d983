/*
 * Shows a nine-slice picture as a child node and keeps its drawn size equal to the widget's
 * content size. initWithImage loads through setImage and then sizes the widget to the picture;
 * later size changes pass through setContentSize to the sprite. A tap counts only if the finger
 * also lifts inside the box.
 */
#include "engine/widgets/Scale9ImageView.h"

#include "engine/base/Log.h"
#include "engine/scene/NineSliceSprite.h"

namespace engine {

Scale9ImageView* Scale9ImageView::create(const std::string& path, const Rect& capInsets) {
    Scale9ImageView* v = new Scale9ImageView();
    if (v->initWithImage(path, capInsets)) {
        v->autorelease();
        return v;
    }
    delete v;
    return nullptr;
}

bool Scale9ImageView::initWithImage(const std::string& path, const Rect& capInsets) {
    if (!setImage(path, capInsets)) return false;
    setContentSize(m_image->getOriginalSize());
    return true;
}

bool Scale9ImageView::setImage(const std::string& path, const Rect& capInsets) {
    NineSliceSprite* image = NineSliceSprite::create(path, capInsets);
    if (!image) {
        log("Scale9ImageView: cannot load the picture \"%s\"", path.c_str());
        return false;
    }
    // The old picture goes only after the new one has loaded, so a failed load leaves the view as
    // it was.
    if (m_image) removeChild(m_image.get(), true);
    m_image = image;
    m_path = path;
    image->setAnchorPoint(Vec2(0, 0));
    image->setPosition(0, 0);
    addChild(image, -1);
    if (getContentSize() != Size()) image->setPreferredSize(getContentSize());
    return true;
}

void Scale9ImageView::setCapInsets(const Rect& capInsets) {
    if (m_image) m_image->setCapInsets(capInsets);
}

void Scale9ImageView::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    if (m_image) m_image->setPreferredSize(size);
}

bool Scale9ImageView::onTouchBegan(Touch* touch) {
    if (!m_onClick || m_touch || !hitTest(touch->getLocation())) return false;
    m_touch = touch;
    return true;
}

void Scale9ImageView::onTouchEnded(Touch* touch, float duration) {
    if (!isTracking(touch)) return;
    // Clears m_touch before the listener runs, so a listener that takes the view out of the scene
    // does not set off the cancel in onExit.
    Widget::onTouchEnded(touch, duration);
    if (m_onClick && hitTest(touch->getLocation())) {
        RefPtr<Scale9ImageView> keep(this);
        ClickListener listener = m_onClick;
        listener(this);
    }
}

} // namespace engine
