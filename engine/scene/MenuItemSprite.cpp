/*
 * Shows a menu item as one of up to three child nodes, chosen by its enabled and selected flags.
 * The image setters go through replaceImage, which swaps the child in a slot, and each change of
 * image or state ends in updateImagesVisibility. Slots hold counted references beside the
 * parent-child link.
 */
#include "engine/scene/MenuItemSprite.h"

namespace engine {

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, const MenuCallback& callback) {
    return create(normal, selected, nullptr, callback);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, const MenuCallback& callback) {
    if (!normal) return nullptr;
    auto* item = new MenuItemSprite();
    if (item->initWithNormalSprite(normal, selected, disabled, callback)) {
        item->autorelease();
        return item;
    }
    item->release();
    return nullptr;
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled,
                                          const MenuCallback& callback) {
    if (!normal || !MenuItem::initWithCallback(callback)) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replaceImage(RefPtr<Node>& slot, Node* image) {
    if (image == slot.get()) return;
    // The old image is removed only if it is still a child here, as it may have been moved to
    // another parent.
    if (slot && slot->getParent() == this) removeChild(slot.get(), true);
    // The slot takes its reference first, so the image survives being detached from its former
    // parent below.
    slot = image;
    if (image) {
        if (image->getParent()) image->removeFromParentAndCleanup(false);
        // With its corner at the origin the image covers the box from (0, 0) that
        // containsWorldPoint tests.
        image->setAnchorPoint(Vec2(0, 0));
        image->setPosition(0, 0);
        addChild(image);
    }
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    // Null is ignored, so a normal image once set can be replaced but not taken away.
    if (!image) return;
    replaceImage(m_normalImage, image);
    // The touch area follows the normal image alone; a larger selected image does not widen it.
    setContentSize(image->getContentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) { replaceImage(m_selectedImage, image); }

void MenuItemSprite::setDisabledImage(Node* image) { replaceImage(m_disabledImage, image); }

void MenuItemSprite::selected() {
    // The base call comes first because it sets the flag that the visibility update reads.
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
    // The normal image is the fallback: a disabled item without a disabled image shows it, even
    // while selected.
    Node* shown = m_normalImage.get();
    if (!m_enabled && m_disabledImage) shown = m_disabledImage.get();
    else if (m_enabled && m_selected && m_selectedImage) shown = m_selectedImage.get();
    for (Node* image : {m_normalImage.get(), m_selectedImage.get(), m_disabledImage.get()}) {
        if (image) image->setVisible(image == shown);
    }
}

void MenuItemSprite::setColor(const Color3B& color) {
    MenuItem::setColor(color);
    // Hidden images get the colour too, so a later change of state does not change the tint.
    for (Node* image : {m_normalImage.get(), m_selectedImage.get(), m_disabledImage.get()}) {
        if (image) image->setColor(color);
    }
}

void MenuItemSprite::setOpacity(uint8_t opacity) {
    MenuItem::setOpacity(opacity);
    for (Node* image : {m_normalImage.get(), m_selectedImage.get(), m_disabledImage.get()}) {
        if (image) image->setOpacity(opacity);
    }
}

} // namespace engine
