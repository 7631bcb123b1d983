#pragma once
#include "engine/base/Geometry.h"

namespace mbtest {

// Fits the game's 768 x 1024 design area to the harness's frame as the game's
// start-up does: the layout's real design size becomes the design resolution.
void fitGameScreen();

} // namespace mbtest
