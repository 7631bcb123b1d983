#pragma once
#include <string>

#include "engine/base/Geometry.h"
#include "engine/data/Value.h"

namespace engine {
class Button;
class Node;
} // namespace engine

// A grid cell of a wardrobe list, built from the list's configuration the same way
// by both list classes: a node of the cell size holding the entry's button (z 1)
// over the "buttontool" picture (z 0, none for "empty"). The button's text is what
// it stands for (a category's "Name" when "NEXT" is "t", otherwise the item's
// "imagetarget" picture), its tag the list's "Start" plus the entry's index; the
// cell's tag is the index for categories and -1 for items.
class ListCell {
public:
    // A new cell of `size` in place of `convertCell`, which leaves its parent.
    static engine::Node* makeCell(engine::Node* convertCell, const engine::Size& size);
    // The button of entry `index` from the "imagenormal" and "imageselect" pictures;
    // null when they cannot be loaded.
    static engine::Button* makeButton(const engine::Value& config, int index);
    // Puts the button, placed by the list, and the back picture into the cell and
    // gives the button its text and both their tags.
    static void fill(engine::Node* cell, engine::Button* button, const engine::Value& config, int index, int tagBase);
    // The text is what the button stands for; the scene reads it, the child does not see it.
    static void giveText(engine::Button* button, const std::string& text);
};
