#pragma once
#include <string>

#include "engine/scene/MenuItemSprite.h"

namespace engine {

// A MenuItemSprite made from picture files. An empty path means no such picture.
class MenuItemImage : public MenuItemSprite {
public:
    // Null (the texture cache logs the path) when the normal picture cannot be loaded;
    // a selected or disabled picture that cannot be loaded is left out.
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const MenuCallback& callback = MenuCallback());
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, const MenuCallback& callback = MenuCallback());
    template <class T>
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, T* target, void (T::*selector)(Ref*)) {
        MenuItemImage* item = create(normal, selected, disabled);
        if (item) item->setTarget(target, selector);
        return item;
    }

    bool initWithNormalImage(const std::string& normal, const std::string& selected, const std::string& disabled,
                             const MenuCallback& callback);
};

} // namespace engine
