/*
 * Builds autoreleased menus from a null-terminated argument list or from a vector; the first form
 * only gathers its items and leaves construction to the second.
 */
#include "kids/KSMenu.h"

#include <cstdarg>

namespace kids {

KSMenu* KSMenu::create(engine::MenuItem* item, ...) {
    std::vector<engine::MenuItem*> items;
    // A null first item already ends the list, so no further arguments are read and the menu is
    // built from an empty vector.
    if (item) {
        items.push_back(item);
        va_list args;
        va_start(args, item);
        while (engine::MenuItem* next = va_arg(args, engine::MenuItem*)) items.push_back(next);
        va_end(args);
    }
    return createWithArray(items);
}

KSMenu* KSMenu::createWithArray(const std::vector<engine::MenuItem*>& items) {
    auto* menu = new KSMenu();
    if (menu->initWithArray(items)) {
        menu->autorelease();
        return menu;
    }
    menu->release();
    return nullptr;
}

KSMenu::~KSMenu() = default;

} // namespace kids
