#pragma once
#include <string>

namespace engine { class Scene; }

// Builds a scene from its configuration name; null when it cannot.
using SceneFactory = engine::Scene* (*)(const std::string& name);

// One row of the scene table.
struct SceneSet {
    const char* key;          // "menu", "empty", "map", "home", "Show" or a patient's name
    SceneFactory factory;     // null while the scene's class is not part of the game
    const char* configName;   // the row's identifier
    const char* background;   // a ".png" picture or "path,armature"
    const char* music;        // background music (the "menu" row: an effect played on entry)
};

// Every scene of the game, by row.
extern const SceneSet SceneSets[];

// 10: the number of rows.
int numSceneFuncs();
// The first row whose configuration name is exactly `name`, or -1.
int findSceneRow(const std::string& name);
