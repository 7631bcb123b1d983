#pragma once
#include "engine/base/Geometry.h"

namespace mbtest {

// Fits the game's 768 x 1024 design area to the harness's frame as the game's
// start-up does: the layout's real design size becomes the design resolution.
void fitGameScreen();

// Closes the baby's name pop-up of the running scene, if it has one, as its confirm
// button would (for tests of what lies under it). True when there was one.
bool closeNamePopUp();

} // namespace mbtest
