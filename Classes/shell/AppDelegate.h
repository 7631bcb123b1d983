#pragma once
#include "engine/anim/ArmatureAnimation.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/Application.h"

namespace engine {
class Armature;
class Node;
} // namespace engine

// The game's application object: start-up, and what happens when the program
// goes to the background and comes back.
class AppDelegate : public engine::Application {
public:
    AppDelegate();
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The resume overlay's first movement event starts its ad wait.
    void AppDeleteActionEnd_andriod(engine::Armature* armature, engine::MovementEventType type, const char* movement);
    void removeObject(engine::Node* node);

    // The resume counter: 0 nothing pending, 1 away (the next return may show the
    // overlay), 2 the overlay was shown on the last return.
    static int SceneAppDx;
    engine::Node* resumeOverlay() const { return m_resumeOverlay.get(); }

private:
    engine::RefPtr<engine::Node> m_resumeOverlay;
    bool m_overlayWaiting = false;   // the overlay's ad wait has started
};
