#pragma once
#include "engine/base/Geometry.h"

namespace engine {
class Node;
}

namespace kids {

// Placement code of one axis; the values are bits.
enum BorderType {
    BorderNone = 0,
    BorderTop = 2,
    BorderBottom = 4,
    BorderLeft = 8,
    BorderRight = 16,
    BorderAbsoluteX = 32,
    BorderAbsoluteY = 64,
};

// Fits the 768 x 1024 design area into screens of any shape and places nodes
// relative to the screen edges or to the centred design area.
class KSVisibleRect {
public:
    static void setupVisibleRect(const engine::Size& frameSize, const engine::Size& designSize);
    static void calculateOffset();
    // The whole screen in design units.
    static engine::Size getRealDesignSize();
    // Lower-left corner of the centred design area on the screen.
    static engine::Vec2 getDesignOffset();
    static engine::Size getFrameSize();
    static engine::Size getDesignSize();
    static engine::Size getVisibleSize();
    static void setPosition(engine::Node* node, float x, float y, BorderType horizontal, BorderType vertical);

private:
    static engine::Size s_designSize;
    static engine::Size s_frameSize;
    static engine::Size s_realDesignSize;
    static engine::Size s_visibleSize;
    static engine::Vec2 s_designOffset;
};

} // namespace kids
