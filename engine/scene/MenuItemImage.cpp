/*
 * Turns picture paths into sprites and passes them to initWithNormalSprite, which makes them the
 * item's children and sets up the callback.
 */
#include "engine/scene/MenuItemImage.h"

#include "engine/scene/Sprite.h"

namespace engine {

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const MenuCallback& callback) {
    return create(normal, selected, "", callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, const MenuCallback& callback) {
    auto* item = new MenuItemImage();
    if (item->initWithNormalImage(normal, selected, disabled, callback)) {
        item->autorelease();
        return item;
    }
    item->release();
    return nullptr;
}

bool MenuItemImage::initWithNormalImage(const std::string& normal, const std::string& selected,
                                        const std::string& disabled, const MenuCallback& callback) {
    Sprite* normalSprite = normal.empty() ? nullptr : Sprite::create(normal);
    // The normal picture is the only required one, so its absence ends the setup before the other
    // two are loaded.
    if (!normalSprite) return false;
    Sprite* selectedSprite = selected.empty() ? nullptr : Sprite::create(selected);
    Sprite* disabledSprite = disabled.empty() ? nullptr : Sprite::create(disabled);
    // A null selected or disabled sprite is accepted here; the item then shows its normal picture
    // in that state.
    return initWithNormalSprite(normalSprite, selectedSprite, disabledSprite, callback);
}

} // namespace engine
