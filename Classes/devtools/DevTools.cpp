/*
 * Thin glue that turns script words and window keys into calls on the inspector and on scene
 * reload, which hold the state and do the work.
 */
#include "devtools/DevTools.h"

#include <string>

#include "devtools/Inspector.h"
#include "devtools/LiveReload.h"
#include "engine/base/Log.h"
#include "engine/runner/ScriptRunner.h"

namespace devtools {

void addScriptCommands(engine::ScriptRunner& runner) {
    // The argument must match exactly: a bare `inspect` or `inspect ON` logs the expected form,
    // returns false and leaves the inspector as it was.
    runner.addCommand("inspect", [](const std::string& args) {
        if (args == "on") Inspector::instance().setEnabled(true);
        else if (args == "off") Inspector::instance().setEnabled(false);
        else {
            engine::log("script: expected: inspect on|off");
            return false;
        }
        return true;
    });
    runner.addCommand("reload", [](const std::string& args) {
        if (!args.empty()) {
            engine::log("script: expected: reload");
            return false;
        }
        // A reload that keeps the old scene is no script error: its log line says why.
        reloadRunningScene();
        return true;
    });
}

void toggleInspector() { Inspector::instance().toggle(); }

void reload() { reloadRunningScene(); }

}  // namespace devtools
