// The more-games feed and the headless runner's scripts.
#include <rapidjson/document.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "../FuzzTargets.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/input/TouchInput.h"
#include "engine/runner/ScriptRunner.h"
#include "engine/scene/Scene.h"

namespace fuzz {

namespace {

// The text member `key` of `app`, as the catalogue reads it: missing or not a text is empty.
std::string member(const rapidjson::Value& app, const char* key) {
    if (!app.IsObject()) return std::string();
    auto it = app.FindMember(key);
    if (it == app.MemberEnd() || !it->value.IsString()) return std::string();
    return std::string(it->value.GetString(), it->value.GetStringLength());
}

// The icon cache file's name: the address's last segment, backslashes taken as slashes.
std::string cacheName(std::string icon) {
    for (char& c : icon)
        if (c == '\\') c = '/';
    const std::size_t slash = icon.rfind('/');
    return "moregames_cache_" + (slash == std::string::npos ? icon : icon.substr(slash + 1));
}

} // namespace

// The feed as the catalogue reads it: a document, its "apps" array, the four text members
// of every app and the icon cache names made from them.
int feed(const uint8_t* data, size_t size) {
    rapidjson::Document doc;
    doc.Parse(reinterpret_cast<const char*>(data), size);
    if (doc.HasParseError() || !doc.IsObject()) return 0;
    auto apps = doc.FindMember("apps");
    if (apps == doc.MemberEnd() || !apps->value.IsArray()) return 0;
    std::vector<std::string> names;
    for (const rapidjson::Value& app : apps->value.GetArray()) {
        names.push_back(member(app, "name"));
        (void)member(app, "url");
        (void)member(app, "click_callback");
        names.push_back(cacheName(member(app, "icon")));
    }
    return 0;
}

// A script run on an empty scene. `screenshot` and `dump` lines write where they are told,
// so they are left out (the runner's writing is not what is being tried here), and so are
// waits and drags longer than a tenth of a second.
int script(const uint8_t* data, size_t size) {
    quietEngine();
    static bool started = false;
    if (!started) {
        started = true;
        engine::Director::instance().runWithScene(engine::Scene::create());
    }
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string line, kept;
    while (std::getline(in, line)) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::string cmd;
        words >> cmd;
        if (cmd == "screenshot" || cmd == "dump") continue;
        // Long waits only step an empty scene's frames; a tenth of a second at most keeps the runs quick
        // (the limit of an hour is checked by the runner's own test).
        if (cmd == "wait" || cmd == "drag") {
            std::vector<std::string> args;
            for (std::string w; words >> w;) args.push_back(w);
            if (!args.empty() && std::strtod(args.back().c_str(), nullptr) > 0.1) continue;
        }
        kept += line;
        kept += '\n';
    }
    engine::ScriptRunner runner;
    (void)runner.runText(kept);
    for (int id = -2; id < 12; ++id) engine::TouchInput::instance().cancel(id);   // no finger stays down
    engine::AutoreleasePool::instance().drain();
    return 0;
}

} // namespace fuzz
