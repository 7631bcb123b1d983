#pragma once
#include <string>

#include "engine/base/Geometry.h"
#include "leisure/SettingDropDown.h"
#include "shell/TWPopLayer.h"

namespace engine {
class Scene;
class Sprite;
} // namespace engine
namespace kids {
class KSButton;
}

// The show: the mother and the baby on a stage in the outfit chosen in the
// dress-up scene. A still picture with a settings drop-down (back and next
// below it, home and the sound switch to its right); leaving it forgets the
// outfit.
class DressUpShow : public TWPopLayer {
public:
    // The drop-down is closed.
    static bool s_showButtonIsPut;
    // Ticks of 0.1 s since the drop-down opened.
    static int s_showCloseTicks;

    static engine::Scene* scene(const std::string& config);
    static DressUpShow* create(const char* config);

    explicit DressUpShow(const char* config);
    ~DressUpShow() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;

    void btnCallback(engine::Ref* sender);
    void CloseSetting(float);
    void SetMenuIsEnable();
    void SetButtonIsPut();
    void UI_visibleTrue(engine::Node* node);
    void UI_visibleFalse(engine::Node* node);

    // Where the stage shows each category's picture; the whole outfit at category 0.
    static engine::Vec2 stagePosition(int category);
    static int stageZ(int category);

    kids::KSButton* getSettingButton() const { return m_settingButton; }
    kids::KSButton* getNextButton() const { return m_nextButton; }
    kids::KSButton* getBackButton() const { return m_backButton; }
    kids::KSButton* getHomeButton() const { return m_homeButton; }

    engine::Size m_visibleSize;
    kids::KSButton* m_nextButton = nullptr;
    kids::KSButton* m_backButton = nullptr;
    kids::KSButton* m_settingButton = nullptr;
    kids::KSButton* m_homeButton = nullptr;
    bool m_MenuIsEnable = true;

private:
    void makeButtons();
    void buildStage();
    engine::Sprite* putOnStage(const std::string& picture, int category);

    SettingDropDown m_dropDown;
};
