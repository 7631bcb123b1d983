/*
 * A menu button that shows a press by one of three means: a separate pressed picture, an action
 * run on the normal picture, or a darkened normal picture. Initialisation picks between the first
 * and the other two, and setButtonAction then replaces darkening with an action. The selected and
 * unselected handlers call the base class first and add their own effect only when no pressed
 * picture was given.
 */
#include "kids/KSButton.h"

#include "engine/scene/Sprite.h"

namespace kids {

KSButton* KSButton::create(engine::Node* normal, engine::Node* pressed, const engine::MenuCallback& callback) {
    return create(normal, pressed, nullptr, callback);
}

KSButton* KSButton::create(engine::Node* normal, engine::Node* pressed, engine::Node* disabled,
                           const engine::MenuCallback& callback) {
    auto* button = new KSButton();
    if (button->initWithPictures(normal, pressed, disabled, callback)) {
        button->autorelease();
        return button;
    }
    button->release();
    return nullptr;
}

KSButton::~KSButton() = default;

bool KSButton::initWithPictures(engine::Node* normal, engine::Node* pressed, engine::Node* disabled,
                                const engine::MenuCallback& callback) {
    if (!normal || !initWithNormalSprite(normal, pressed, disabled, callback)) return false;
    m_pressMode = pressed ? 1 : 2;
    // Kept so that release can restore the exact tint; a normal node that is not a Sprite gets no
    // darkening.
    if (auto* sprite = dynamic_cast<engine::Sprite*>(normal)) m_normalColor = sprite->getColor();
    return true;
}

void KSButton::setButtonAction(engine::Action* action, const engine::Vec2& anchor) {
    if (!action) {
        m_buttonAction = nullptr;
        return;
    }
    m_buttonAction = action;
    if (engine::Node* normal = getNormalImage()) {
        const engine::Size& size = getContentSize();
        normal->setAnchorPoint(anchor);
        // Anchor and position move together: on a 200 by 100 button, anchor (0.5, 0) puts the
        // picture's anchor at (100, 0).
        normal->setPosition(size.width * anchor.x, size.height * anchor.y);
    }
}

void KSButton::selected() {
    engine::MenuItemSprite::selected();
    if (m_pressMode != 2) return;
    engine::Node* normal = getNormalImage();
    if (!normal) return;
    // Ends a run left from an earlier press, since the same action object is run again, but also
    // stops anything else running on the picture.
    normal->stopAllActions();
    if (m_buttonAction) {
        normal->runAction(m_buttonAction.get());
    } else if (auto* sprite = dynamic_cast<engine::Sprite*>(normal)) {
        // Halves the stored colour, not the current one, so repeated presses never darken further:
        // 255 becomes 127 each time.
        sprite->setColor(engine::Color3B(m_normalColor.r >> 1, m_normalColor.g >> 1, m_normalColor.b >> 1));
    }
}

void KSButton::unselected() {
    engine::MenuItemSprite::unselected();
    // With an action set the colour was never changed, and the action is left to finish after
    // release.
    if (m_pressMode != 2 || m_buttonAction) return;
    if (auto* sprite = dynamic_cast<engine::Sprite*>(getNormalImage())) sprite->setColor(m_normalColor);
}

} // namespace kids
