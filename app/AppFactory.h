#pragma once
#include <memory>

#include "engine/platform/Application.h"

// The program's application object: the game's start-up.
std::unique_ptr<engine::Application> makeApplication();
