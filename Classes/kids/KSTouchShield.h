#pragma once
#include "engine/scene/Layer.h"

namespace kids {

// Laid over the screen by a covering picture (a loading animation): while it is
// in the running scene and visible it claims and swallows every touch that
// begins, before the pop layers, menus and sprites under it see one. Touches
// that began before it came keep going to whoever claimed them.
class KSTouchShield : public engine::Layer {
public:
    // Above the pop layers (-129) and menus (-128), below the more-games pop-up.
    static constexpr int kTouchPriority = -1000;

    static KSTouchShield* create();
    bool init() override;
    bool onTouchBegan(engine::Touch* touch) override;
};

} // namespace kids
