#pragma once
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/data/Value.h"
#include "leisure/SettingDropDown.h"
#include "shell/TWPopLayer.h"

class Role;
namespace engine {
class Node;
class Ref;
class Scene;
class Sprite;
class Touch;
} // namespace engine
namespace kids {
class KSButton;
class KSSprite;
} // namespace kids

// The leisure room: the mother in the middle, three bouncing activity icons
// (knitting, the music box, food), the navigation buttons and the settings
// drop-down. The music box is dragged to its spot and then plays three songs in
// turn; the food icon starts the feeding game, in which the mother wishes for
// one of six foods and eats the right one when it is dragged to her mouth.
class LeisureScene : public TWPopLayer {
public:
    // Tags of the room's nodes.
    static constexpr int kKnittingTag = 5;
    static constexpr int kMusicBoxTag = 6;
    static constexpr int kFoodTag = 7;
    static constexpr int kMusicMenuTag = 304;
    static constexpr int kNotesTag = 305;
    static constexpr int kPlateTag = 400;
    static constexpr int kTrayTag = 402;
    static constexpr int kFirstFoodTag = 1005;
    static constexpr int kFoodCount = 6;
    // Tags the running scene gets: the music box was touched, the feeding game started.
    static constexpr int kMusicSceneTag = 67;
    static constexpr int kFeedingSceneTag = 68;
    // The music-box icon's bounce, stopped when the icon is picked up.
    static constexpr int kBounceActionTag = 4801;

    // Button codes (user data).
    enum Code { kHome = 0, kMusicBox = 1, kNext = 3, kBack = 4, kSetting = 5, kSound = 6, kMap = 7 };

    // 0.1 s ticks the drop-down has been open.
    static int s_closeSettingTicks;

    // A new scene holding the room built from `config`; null when the room cannot be built.
    static engine::Scene* scene(const std::string& config);
    static LeisureScene* create(const char* config);

    explicit LeisureScene(const char* config);
    ~LeisureScene() override;

    bool init() override;
    void onEnter() override;
    void onSpriteClickDown(kids::KSSprite* sprite, engine::Touch* touch) override;
    void onSpriteMove(kids::KSSprite* sprite, engine::Touch* touch, int moveCount) override;
    void onSpriteClickUp(kids::KSSprite* sprite, engine::Touch* touch) override;
    void onSpriteTouchCancel(kids::KSSprite*, engine::Touch*) override {}
    const char* getName() override { return "LeisureScene"; }

    // Building the room.
    void loadAnimalModel();
    void BottonSet();
    // The icons' bounce, at start and every 4.8 s.
    void returnAppSch(float);

    // The settings drop-down.
    void CloseSetting(float);
    void CloseSettingnow();
    void SetMenuIsEnable();
    void SetButtonIsPut();
    void UI_visibleTrue(engine::Node* node);
    void UI_visibleFalse(engine::Node* node);

    // The one handler of every button, by its code.
    void backCallback(engine::Ref* sender);

    // The music box.
    void Mp3Start();
    void MusicHelpHand();
    // The next button starts (one more) endless bounce.
    void m_nextMove(float);

    // The feeding game.
    void FoodStart();
    void FoodBanMoveEnd();
    void SetFoodTouchIsEnable();
    void FoodDellEnd();
    void backTouch();
    // Removes the plate, the tray and the foods with everything they still had to do.
    void clearFeeding();

    // --- the room -----------------------------------------------------------------------------
    bool m_MenuIsEnable = true;
    bool m_musicBoxOn = false;
    bool m_ButtonIsPut = true;
    std::string m_configPath;
    engine::Value m_config;
    Role* m_role = nullptr;
    int m_trackIndex = -1;
    std::vector<kids::KSSprite*> m_items;   // knitting, music box, food; each retained
    kids::KSButton* m_backButton = nullptr;
    kids::KSButton* m_nextButton = nullptr;
    kids::KSButton* m_settingButton = nullptr;
    kids::KSButton* m_homeButton = nullptr;
    kids::KSButton* m_mapButton = nullptr;
    engine::Size m_visibleSize;
    engine::Vec2 m_musicBoxHome;
    engine::Rect m_musicBoxTarget;
    bool m_musicBoxPlaced = false;
    bool m_firstMusicVoice = true;
    bool m_firstFoodVoice = true;
    SettingDropDown m_dropDown;

    // --- the feeding game ---------------------------------------------------------------------
    std::vector<kids::KSSprite*> m_foods;   // each retained
    std::vector<engine::Vec2> m_foodHomes;
    engine::Sprite* m_plate = nullptr;
    engine::Sprite* m_wantedIcon = nullptr;
    int m_wantedFood = -1;
    int m_feedResult = 0;
    engine::Rect m_mouthRect;
    bool m_isEating = false;
    int m_eatenFood = -1;
    bool m_FoodFisrtTouch = false;
    int m_rightFoodCount = 0;

private:
    kids::KSButton* makeButton(const char* picture, int code, float x, float y);
    void showHandHint();
    void addBubbleAndWish();
    void playRole(const char* movement);
    int foodIndex(kids::KSSprite* sprite) const;
    bool iconsReady(kids::KSSprite* sprite) const;
    void releaseFoods();
};
