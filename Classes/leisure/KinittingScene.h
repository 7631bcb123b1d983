#pragma once
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/data/Value.h"
#include "leisure/SettingDropDown.h"
#include "shell/TWPopLayer.h"

class ListTableViewNode;
namespace engine {
class ClippingNode;
class Node;
class Ref;
class Scene;
class Sprite;
class Touch;
} // namespace engine
namespace kids {
class KSButton;
}

// The knitting corner, opened from the leisure room: the child picks a pattern
// from the strip at the bottom and a yarn colour from the column at the right,
// then rubs a finger over the knitting area. While the finger moves there the two
// hands work and the piece slides down from behind its mask; when it stops,
// everything stops. After five seconds of knitting the piece is done: a burst, a
// cheer, a shine, and it flies to the basket.
class KinittingScene : public TWPopLayer {
public:
    // Tags of the scene's own nodes.
    static constexpr int kPatternListTag = 57;
    static constexpr int kColorListTag = 58;
    static constexpr int kBannerTag = 402;
    static constexpr int kHandHintTag = 405;

    // The yarn colours, by colour index.
    static const engine::Color3B kYarnColors[6];

    // The settings drop-down is closed.
    static bool s_knitButtonIsPut;
    // 0.1 s ticks since the drop-down opened.
    static int s_knitCloseSettingTicks;
    // Finger moves count as knitting (false during the opening).
    static bool s_knitEnabled;
    // The pattern button chosen last (retained), shown larger than the others.
    static engine::Ref* s_selectedPattern;

    static engine::Scene* scene(const std::string& config);
    static KinittingScene* create(const std::string& config);

    explicit KinittingScene(const std::string& config);
    ~KinittingScene() override;

    bool init() override;
    void onClick(engine::Ref* sender) override;
    virtual void CompeleteKinit(engine::Node* piece);
    virtual void CompeleteKinit2(engine::Node* piece);
    virtual void PlistplayoverAndRemove(engine::Node* node);

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch*) override {}
    void onTouchCancelled(engine::Touch*) override {}

    void backCallback(engine::Ref* sender);
    void handsUpdate(float dt);
    void colorUpdate(float dt);
    void CloseSetting(float dt);

    // The drop-down's steps.
    void CloseSettingnow();
    void SetMenuIsEnable();
    void SetButtonIsPut();
    void UI_visibleTrue(engine::Node* node);
    void UI_visibleFalse(engine::Node* node);
    // Steps of the opening and of the finish.
    void ListBanMoveEnd();
    void ListCrollMoveEnd();
    void MusicOn();

    // --- what the scene shows (for its tests) --------------------------------------------------
    const std::vector<engine::Sprite*>& sceneItems() const { return m_sceneItems; }
    engine::Sprite* piece() const { return m_sceneItems.size() > 4 ? m_sceneItems[4] : nullptr; }
    engine::Sprite* yarn() const { return m_sceneItems.size() > 2 ? m_sceneItems[2] : nullptr; }
    ListTableViewNode* patternList() const { return m_patternList; }
    ListTableViewNode* colorList() const { return m_colorList; }
    engine::Sprite* basket() const { return m_kinitBan; }
    engine::ClippingNode* clipper() const { return m_clipper; }
    const engine::Rect& knitRect() const { return m_knitRect; }
    bool isKnitting() const { return m_knitting; }
    bool isKnitDone() const { return m_knitDone; }
    int colorIndex() const { return m_colorIndex; }
    int appliedColor() const { return m_appliedColor; }
    kids::KSButton* settingButton() const { return m_settingButton; }
    kids::KSButton* homeButton() const { return m_homeButton; }
    kids::KSButton* mapButton() const { return m_mapButton; }
    kids::KSButton* backButton() const { return m_backButton; }
    bool menuIsEnable() const { return m_MenuIsEnable; }

private:
    kids::KSButton* makeButton(const char* picture, int code, int x, int y, bool visible);
    ListTableViewNode* addList(const std::string& plist, float x, float y, int tag);
    void buildItems();
    void restartPiece();
    void setListsEnabled(bool enabled);
    void pauseWork();
    void resumeWork();

    bool m_MenuIsEnable = true;
    engine::Vec2 m_lastPoint;
    engine::Vec2 m_curPoint;
    bool m_knitting = false;
    engine::Value m_config;
    std::string m_configPath;
    std::vector<engine::Sprite*> m_sceneItems;
    engine::Rect m_knitRect;
    int m_colorIndex = 0;
    int m_appliedColor = -1;
    engine::Size m_visibleSize;
    bool m_pauseOnDone = true;
    engine::Sprite* m_kinitBan = nullptr;
    bool m_knitDone = false;
    bool m_knitSoundPending = true;
    ListTableViewNode* m_patternList = nullptr;
    ListTableViewNode* m_colorList = nullptr;
    kids::KSButton* m_homeButton = nullptr;
    kids::KSButton* m_backButton = nullptr;
    kids::KSButton* m_settingButton = nullptr;
    kids::KSButton* m_mapButton = nullptr;
    engine::ClippingNode* m_clipper = nullptr;
    SettingDropDown m_dropDown;
};
