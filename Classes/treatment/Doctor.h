#pragma once
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/data/Value.h"
#include "kids/MoveInRectCallback.h"
#include "shell/TWPopLayer.h"
#include "treatment/Trigger.h"

class Role;
namespace engine {
class ColorLayer;
class Node;
class Ref;
class Scene;
class ScrollView;
class Sprite;
class Touch;
class WidgetWindow;
} // namespace engine
namespace kids {
class KSButton;
class KSRectSprite;
class KSSprite;
} // namespace kids
struct ToolSet;

// The treatment scene: the patient, the strip of tool icons, the tools dragged
// onto the patient, the star for every tool done and the fireworks when all
// are done, and the scene's own buttons (settings group, next, back).
class Doctor : public kids::MoveInRectCallback, public TWPopLayer {
public:
    static constexpr int kSceneTag = 66;
    static constexpr int kMenuTag = 28;
    static constexpr int kStarParticleTag = 166;

    enum State { Nothing = 1, TouchDown = 2, LocalPart = 3 };

    // The group of settings buttons is folded away (true) or open.
    static bool s_buttonIsPut;
    // 0.1 s ticks since the group was unfolded.
    static int s_closeSettingTicks;
    // Set on every pick-up, cleared by every move inside a target rectangle.
    static bool s_noMoveInRectYet;

    // A new scene (tag 66) with the layer built for `configFile`; null when it cannot be built.
    static engine::Scene* scene(const std::string& configFile);
    static Doctor* create(const char* configFile);

    explicit Doctor(const char* configFile);
    ~Doctor() override;

    // The move-in-rect listener.
    void moveInRect(kids::KSRectSprite* sprite, engine::Touch* touch, const engine::Rect& rect, int index) override;
    void touchEndInRect(kids::KSRectSprite* sprite, engine::Touch* touch, const engine::Rect& rect, int index) override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void onSpriteClickDown(kids::KSSprite* sprite, engine::Touch* touch) override;
    void onSpriteMove(kids::KSSprite* sprite, engine::Touch* touch, int moveCount) override;
    void onSpriteClickUp(kids::KSSprite* sprite, engine::Touch* touch) override;
    // The system took the finger away: the drag ends as a release outside every target.
    void onSpriteTouchCancel(kids::KSSprite* sprite, engine::Touch* touch) override { onSpriteClickUp(sprite, touch); }
    void onEnterTransitionDidFinish() override;
    void removeSelf(engine::Node* node) override;

    // --- what tools call -----------------------------------------------------------------------
    void SetUpTool(const char* key);
    void InitTool(const char* key);
    void showArrow(const engine::Vec2&) {}
    void dismissArrow() {}
    void restoreMenuBntState(int index);
    void backFromPopLayer(int code, void* data, const engine::Vec2& where);
    void completeTool(int index, ToolsTag tag);
    void DocRolePlayAmture(float dt);

    void ChangeState(State state);
    void settouchEnable(bool enabled) { m_touchEnabled = enabled; }
    void setTouchEB() { m_touchEnabled = true; }
    bool isTouchEnabled() const { return m_touchEnabled; }

    // --- controls ------------------------------------------------------------------------------
    void btnCallback(engine::Ref* sender);
    void SetMenuIsEnable();
    void SetButtonIsPut();
    void UI_visibleTrue(engine::Node* node);
    void UI_visibleFalse(engine::Node* node);
    void CloseSettingnow();
    void CloseSetting(float dt);

    // The tool now active (null when none, or when it has taken itself out of the scene).
    Trigger* activeTool();

    // The catalogue row of `key`. Tests may put rows of their own in front of the
    // catalogue through `s_toolLookup` (null, the default: the catalogue alone).
    using ToolLookup = const ToolSet* (*)(const std::string& key);
    static ToolLookup s_toolLookup;
    static const ToolSet* findTool(const std::string& key);
    // The current tool key ("" when no icon was touched yet).
    std::string currentToolKey() const;
    // The dictionary of the current tool (a null value when there is none).
    const engine::Value& currentToolConfig() const;

    engine::Value m_config;
    engine::ValueArray m_toolConfigs;
    std::vector<kids::KSSprite*> m_iconSprites;
    std::vector<kids::KSRectSprite*> m_toolSprites;
    int m_CurIndex = -1;
    int m_setupIndex = 0;
    int m_toolCount = -1;
    int m_toolsToFinish = 0;
    int m_finishedCount = 0;
    int m_sceneInCount = 0;
    kids::KSSprite* m_curIconSprite = nullptr;
    kids::KSRectSprite* m_usingSprite = nullptr;
    kids::KSRectSprite* m_setupSprite = nullptr;
    std::vector<std::string> m_toolNames;
    engine::Node* m_helpWords = nullptr;
    std::vector<engine::ColorLayer*> m_partItems;
    engine::ColorLayer* m_curPartItem = nullptr;
    // The active tool, the one touches are routed to; read it through activeTool(),
    // which forgets a tool that has removed its layer.
    Trigger* m_trigger = nullptr;
    bool m_touchEnabled = false;
    Role* m_role = nullptr;
    std::string m_configFile;
    int m_roleState = 5;
    bool m_rolePending = false;
    std::vector<bool> m_voiceoverPending;
    std::vector<std::string> m_voiceovers;
    State m_state = Nothing;
    engine::WidgetWindow* m_widgetWindow = nullptr;
    engine::ScrollView* m_toolStrip = nullptr;
    engine::Size m_visiblesize;
    engine::Vec2 m_touchLocation;
    engine::Sprite* m_bgBan = nullptr;

    kids::KSButton* m_settingButton = nullptr;
    kids::KSButton* m_nextButton = nullptr;
    kids::KSButton* m_backButton = nullptr;
    kids::KSButton* m_homeButton = nullptr;
    kids::KSButton* m_mapButton = nullptr;
    bool m_menuEnabled = true;

private:
    void buildStrip();
    void buildTools();
    void buildControls();
    void setTrigger(Trigger* trigger);
    void showHelpWords(const std::string& key);
    void SceneIn(float dt);
    void delayCall(float dt);
    void returnAppSch(float dt);
    void schedule_DocFireWork(float dt);
    void star_fly_end(engine::Node* carrier);
    void onScrolling();
    void unfoldSetting();
    void foldSetting();
    int indexOfIcon(kids::KSSprite* icon) const;
    void releaseIconTouch(kids::KSSprite* reporter, engine::Touch* touch);

    // The tool made at the last pick-up while its layer is still in this scene, else
    // null. The scene holds a counted reference to that tool, so a tool that has
    // removed its layer is never freed under a call; the reference is let go (at the
    // end of the frame) once the scene sees the layer gone.
    Trigger* liveTool();
    void dropToolReference();

    engine::RefPtr<engine::Node> m_toolNode;
    Trigger* m_tool = nullptr;
};
