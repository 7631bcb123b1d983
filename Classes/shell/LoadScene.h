#pragma once
#include "services/AdsAction.h"
#include "shell/TWPopLayer.h"

namespace engine { class Scene; }

// The scene every scene change passes through: it shows the splash picture
// (at start) or the loading animation, then builds the target scene with its
// row's factory and fades to it.
class LoadScene : public TWPopLayer {
public:
    static constexpr int kSceneTag = 69;

    LoadScene(const char* name, kAdsType kind, int mode);

    // A new scene (tag 69) holding the loading layer.
    static engine::Scene* scene(const char* name, kAdsType kind, int mode);
    static LoadScene* create(const char* name, kAdsType kind, int mode);

    // Goes to the scene of configuration name `name` through the loading scene
    // (0.5 s fade through white). A name that names no row, or a row whose scene
    // the game cannot build, is refused here with a log line: the current scene stays.
    static bool goTo(const char* name, kAdsType kind);

    bool init() override;
    void initBg() override {}
    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    void actionEnd();
    void actionFunc();

    int getIndex() const { return m_index; }
    int getMode() const { return m_mode; }

private:
    int m_index = -1;
    std::string m_targetName;   // a copy: the caller's text need not outlive the scene
    kAdsType m_kind;
    int m_mode;
};
