#pragma once
#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Scene.h"

namespace engine {

// A scene that stands for the change from the running scene to a new one.
// The new scene enters when the transition starts; when it ends the old scene
// exits and the new one hears that its entry transition finished.
class TransitionScene : public Scene {
public:
    Scene* getInScene() const { return m_in.get(); }
    Scene* getOutScene() const { return m_out.get(); }
    float getDuration() const { return m_duration; }
    float getElapsed() const { return m_elapsed; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;

protected:
    bool initWithDuration(float seconds, Scene* scene);
    void finish();
    RefPtr<Scene> m_in;
    RefPtr<Scene> m_out;
    float m_duration = 0;
    float m_elapsed = 0;
    bool m_finished = false;
};

// Fades the old scene out to a colour over the first half and the new scene in
// from it over the second half.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float seconds, Scene* scene, Color3B color = Color3B::black());
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    // Opacity of the colour over the scenes now (0..255).
    uint8_t overlayOpacity() const;
    const Color3B& color() const { return m_fadeColor; }

private:
    Color3B m_fadeColor;
};

} // namespace engine
