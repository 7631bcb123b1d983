#pragma once
#include <string>

#include "shell/TWPopLayer.h"

namespace engine {
class Ref;
class Scene;
} // namespace engine
namespace kids { class KSButton; }

// The title screen: a banner and four buttons that arrive one after another
// (more games, music switch, privacy policy and the big play button).
class HomeScene : public TWPopLayer {
public:
    static constexpr int kSceneTag = 70;
    static constexpr int kConfirmTag = 123321;
    enum Code { kPlay = 0, kMoreGames = 1, kMusic = 3, kPrivacy = 4, kConfirmOk = 5, kConfirmCancel = 6 };

    explicit HomeScene(const char* name) : TWPopLayer(name, false, 0) {}
    // The last entered home layer stops being named once it is gone.
    ~HomeScene() override;

    static engine::Scene* scene(const std::string& name);
    static HomeScene* create(const std::string& name);
    // The home layer that entered the running scene last; null once that layer is gone.
    static HomeScene* Get() { return s_HomeScene; }

    bool init() override;
    void onEnter() override;
    void onExit() override;

    // The music button's picture from the sound switch.
    void MusicButton();
    void btnCallback(engine::Ref* sender);
    void btnOpenURL(engine::Ref* sender);

    kids::KSButton* playButton() const { return m_playButton; }
    kids::KSButton* moreButton() const { return m_moreButton; }
    kids::KSButton* musicButton() const { return m_musicBtn; }
    kids::KSButton* privacyButton() const { return m_privacyButton; }

private:
    void ButtonActions();
    void setButtonsEnabled(bool enabled);

    static HomeScene* s_HomeScene;
    kids::KSButton* m_playButton = nullptr;
    kids::KSButton* m_moreButton = nullptr;
    kids::KSButton* m_musicBtn = nullptr;
    bool m_mapOpening = false;   // play was pressed and its map menu is not open yet
    kids::KSButton* m_privacyButton = nullptr;
};
