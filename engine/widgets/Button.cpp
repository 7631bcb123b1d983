/*
 * Shows one of up to three pictures according to the enabled and pressed flags, and turns a
 * tracked touch into a click or a long click. Changing a picture goes through replaceImage and
 * then layout, which sets the size, centres the children and ends in updateLook. The touch
 * handlers change only the flags and the held touch, then call updateLook, so visibility and tint
 * are decided in one place.
 */
#include "engine/widgets/Button.h"

#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {
// How much a button without a pressed picture darkens while it is held.
constexpr Color3B kPressedTint{180, 180, 180};
constexpr Color3B kDisabledTint{128, 128, 128};
} // namespace

Button* Button::create() {
    Button* b = new Button();
    if (b->init()) {
        b->autorelease();
        return b;
    }
    delete b;
    return nullptr;
}

// The result is autoreleased, so a caller that wants to keep it must retain it or add it to a
// parent.
Button* Button::create(const std::string& normal, const std::string& selected, const std::string& disabled) {
    Button* b = new Button();
    if (b->initWithImages(normal, selected, disabled)) {
        b->autorelease();
        return b;
    }
    delete b;
    return nullptr;
}

bool Button::init() { return true; }

bool Button::initWithImages(const std::string& normal, const std::string& selected, const std::string& disabled) {
    // Only a picture that fails to load stops the setup; an empty path counts as success and
    // leaves the button without a normal picture.
    if (!setNormalImage(normal)) return false;
    // A missing pressed or disabled picture only loses that look.
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

// Loads the new picture before touching the old one, so a failed load leaves the slot, its path
// and the child as they were. An empty path just clears the slot.
bool Button::replaceImage(RefPtr<Sprite>& slot, std::string& pathSlot, const std::string& path, int z) {
    Sprite* sprite = nullptr;
    if (!path.empty()) {
        sprite = Sprite::create(path);
        if (!sprite) {
            log("Button: cannot load the picture \"%s\"", path.c_str());
            return false;
        }
    }
    if (slot) removeChild(slot.get(), true);
    slot = sprite;
    pathSlot = sprite ? path : std::string();
    if (sprite) addChild(sprite, z);
    return true;
}

bool Button::setNormalImage(const std::string& path) {
    if (!replaceImage(m_normal, m_normalPath, path, -3)) return false;
    layout();
    return true;
}

bool Button::setSelectedImage(const std::string& path) {
    if (!replaceImage(m_selected, m_selectedPath, path, -2)) return false;
    layout();
    return true;
}

bool Button::setDisabledImage(const std::string& path) {
    if (!replaceImage(m_disabled, m_disabledPath, path, -1)) return false;
    layout();
    return true;
}

void Button::layout() {
    // The pressed picture gives the size only when there is no normal one; the disabled picture
    // never does. A 100 by 40 base puts every child at (50, 20).
    Sprite* base = m_normal ? m_normal.get() : m_selected.get();
    if (base) setContentSize(base->getContentSize());
    Vec2 centre(getContentSize().width / 2, getContentSize().height / 2);
    for (Sprite* s : {m_normal.get(), m_selected.get(), m_disabled.get()})
        if (s) s->setPosition(centre);
    if (m_label) m_label->setPosition(centre);
    updateLook();
}

// A state without its own picture falls back to the normal one with a tint, and the disabled tint
// is tested first.
void Button::updateLook() {
    bool showDisabled = !m_enabled && m_disabled;
    bool showSelected = m_enabled && m_pressed && m_selected;
    if (m_normal) {
        m_normal->setVisible(!showDisabled && !showSelected);
        Color3B tint = Color3B::white();
        if (!m_enabled && !m_disabled) tint = kDisabledTint;
        else if (m_pressed && !m_selected) tint = kPressedTint;
        m_normal->setColor(tint);
    }
    // Without a normal picture the pressed one also stands in for the idle look.
    if (m_selected) m_selected->setVisible(showSelected || (!m_normal && !showDisabled));
    if (m_disabled) m_disabled->setVisible(showDisabled);
}

void Button::setText(const std::string& text) {
    m_text = text;
    if (!m_label) {
        std::string font = m_fontName.empty() ? Label::fallbackFontPath() : m_fontName;
        m_label = Label::create(text, font, m_fontSize);
        // The text is already stored, and with no label kept the next setText tries to make one
        // again.
        if (!m_label) return;
        m_label->setColor(m_textColor);
        addChild(m_label.get(), 1);
        layout();
    } else {
        m_label->setString(text);
    }
}

void Button::setTextFontName(const std::string& fontName) {
    // Stored even without a label, since the first setText builds the label from these fields.
    m_fontName = fontName;
    if (m_label) m_label->setFontName(fontName);
}

void Button::setTextFontSize(float size) {
    m_fontSize = size;
    if (m_label) m_label->setFontSize(size);
}

void Button::setTextColor(const Color3B& color) {
    m_textColor = color;
    if (m_label) m_label->setColor(color);
}

void Button::setEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    // Disabling in the middle of a press drops it, so lifting the finger then gives no click.
    if (!enabled) {
        m_pressed = false;
        m_touch.reset();
    }
    updateLook();
}

bool Button::onTouchBegan(Touch* touch) {
    // One finger at a time: while a touch is held, a second one is refused.
    if (!m_enabled || m_touch || !hitTest(touch->getLocation())) return false;
    m_touch = touch;
    m_pressed = true;
    updateLook();
    return true;
}

void Button::onTouchMoved(Touch* touch, float duration) {
    (void)duration;
    if (!isTracking(touch)) return;
    bool inside = hitTest(touch->getLocation());
    // Sliding off releases the look but keeps the touch, so sliding back presses the button again.
    if (inside != m_pressed) {
        m_pressed = inside;
        updateLook();
    }
}

void Button::onTouchEnded(Touch* touch, float duration) {
    (void)duration;
    if (!isTracking(touch)) return;
    // Worked out before the state is cleared below, because it depends on the pressed flag.
    bool click = m_pressed && m_enabled && hitTest(touch->getLocation());
    m_touch.reset();
    m_pressed = false;
    updateLook();
    if (click && m_onClick) {
        // The listener may drop the last other reference to this button, so one is held until it
        // returns.
        RefPtr<Button> keep(this);
        ClickListener listener = m_onClick;   // the listener may replace itself
        listener(this);
    }
}

void Button::onTouchCancelled(Touch* touch, float duration) {
    (void)duration;
    if (!isTracking(touch)) return;
    m_touch.reset();
    m_pressed = false;
    updateLook();
}

// A finger that has slid off the button gives no long click. The button is returned only when the
// listener accepts, and the pressed state is left unchanged here.
Widget* Button::onLongPress(Touch* touch) {
    if (!isTracking(touch) || !m_pressed || !m_enabled || !m_onLongClick) return nullptr;
    RefPtr<Button> keep(this);
    LongClickListener listener = m_onLongClick;
    return listener(this, touch) ? this : nullptr;
}

} // namespace engine
