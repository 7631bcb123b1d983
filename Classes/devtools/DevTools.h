#pragma once
// The developer tools of the desktop program: the inspector and live reload, reached by keys in
// the window and by script commands in the headless runner. Off until asked for.

namespace engine {
class ScriptRunner;
}

namespace devtools {

// `inspect on|off` and `reload`.
void addScriptCommands(engine::ScriptRunner& runner);
// F1 and F5 in the window.
void toggleInspector();
void reload();

}  // namespace devtools
