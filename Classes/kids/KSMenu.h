#pragma once
#include <vector>

#include "engine/scene/Menu.h"

namespace kids {

// The menu that holds the game's buttons; it behaves exactly as the engine's menu.
class KSMenu : public engine::Menu {
public:
    // A null-terminated list of items.
    static KSMenu* create(engine::MenuItem* item, ...);
    static KSMenu* createWithArray(const std::vector<engine::MenuItem*>& items);
    ~KSMenu() override;
};

} // namespace kids
