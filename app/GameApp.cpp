// The game's own start-up.
#include "AppFactory.h"
#include "shell/AppDelegate.h"

std::unique_ptr<engine::Application> makeApplication() { return std::make_unique<AppDelegate>(); }
