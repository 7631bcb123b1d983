#pragma once
#include <memory>
#include <string>

#include "engine/platform/Application.h"

// The program's application object: the game's start-up.
std::unique_ptr<engine::Application> makeApplication();
// A scene that shows the engine's nodes at work (the program's --sample option).
std::unique_ptr<engine::Application> makeSampleApplication();
// The pack checker (the program's --check-pack option): the exit status.
int runPackCheck(const std::string& dir);
