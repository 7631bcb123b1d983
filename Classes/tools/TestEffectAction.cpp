/*
 * Plays a sound once as the action starts on a node, then lets its duration run out; a null name
 * gives a silent wait.
 */
#include "tools/TestEffectAction.h"

#include "kids/Singleton.h"
#include "kids/SoundPlayer.h"

TestEffectAction* TestEffectAction::create(const char* sound) {
    auto* action = new TestEffectAction(sound ? sound : "");
    action->initWithDuration(kDuration);
    action->autorelease();
    return action;
}

void TestEffectAction::startWithTarget(engine::Node* target) {
    engine::ActionInterval::startWithTarget(target);
    if (!m_sound.empty()) Singleton<SoundPlayer>::getInstance()->playEffectWithName(m_sound.c_str());
}
