#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "kids/KSPopLayer.h"
#include "kids/KSSpriteCallback.h"
#include "shell/SceneSets.h"

namespace engine {
class Armature;
class Ref;
class Scene;
class Sprite;
class Touch;
} // namespace engine
namespace kids {
class KSButton;
class KSSprite;
} // namespace kids

// The base of every scene layer: finds its row of the scene table, records the
// patient, starts the row's music, draws the row's background, and carries the
// navigation every scene shares. Built as the map menu (TWPopLayer::create), it
// is the pop-up through which the player picks an activity.
class TWPopLayer : public kids::KSPopLayer, public kids::KSSpriteCallback {
public:
    // Who opened the map menu: 1 home, 2 treatment / next / previous / map items,
    // 3 leisure room, 4 knitting, 5 dress-up.
    static int s_mapMenuOpener;

    // `name` null: a layer of no row ("a normal no plist layer").
    TWPopLayer(const char* name, bool swallowTouches, int actionValue);
    ~TWPopLayer() override;

    bool init() override;
    void keyBackClicked() override;

    void onSpriteClickDown(kids::KSSprite* sprite, engine::Touch* touch) override;
    void onSpriteMove(kids::KSSprite*, engine::Touch*, int) override {}
    void onSpriteClickUp(kids::KSSprite* sprite, engine::Touch* touch) override;
    void onSpriteTouchCancel(kids::KSSprite*, engine::Touch*) override {}
    virtual void removeSelf(engine::Node* node);
    virtual void MoveIn();
    virtual void MoveInEnd() {}
    virtual void onClick(engine::Ref*) {}
    // Whether the scene takes a long press on a list button; the base refuses.
    virtual bool onLongClick(engine::Ref*, engine::Touch*) { return false; }
    virtual void onCWTouchEnded(engine::Ref*, engine::Touch*, float) {}
    virtual void onLayoutTouchMovedAfterLongClick(engine::Ref*, engine::Touch*, float) {}
    virtual void initBg();

    // Navigation.
    void mapButtonWithIndex(int index, int opener);
    // As mapButtonWithIndex; false when nothing was opened (a wrong index, a refused row).
    bool openRow(int index, int opener);
    void changeToNextScene();
    void changeToPrevScene();
    void removeObject(engine::Node* node);
    void TWPopLayerEnd(engine::Node* node);
    // The sound button of an activity's drop-down: its click, the sound switched
    // over, and the button's picture showing the new state (the on or off picture).
    void switchSound(const char* onPicture, const char* offPicture);

    // The table as this layer sees it.
    int getSceneIndex() const { return m_SceneIndex; }
    const char* getKey1() const;
    const char* getBgName() const;
    static const char* getHomeName();
    static SceneFactory returnFunc(int index);
    static int getSceneCount();

    // The map menu.
    static engine::Scene* scene(const std::string& name);
    static TWPopLayer* create(const std::string& name, int opener);
    bool initTipBanner();
    void backCallback(engine::Ref* sender);

    const std::string& getRoleKey() const { return m_roleKey; }
    engine::Armature* getBgArmature() const { return m_bgArmature; }
    engine::Sprite* getBgSprite() const { return m_bgSprite; }
    const std::vector<kids::KSSprite*>& getMapItems() const { return m_mapItems; }
    kids::KSButton* getMusicButton() const { return m_musicButton; }

protected:
    int m_SceneIndex = -1;
    std::string m_roleKey;
    int m_actionValue = 0;
    std::string m_bgBase;
    std::string m_bgName;
    engine::Sprite* m_bgSprite = nullptr;
    engine::Armature* m_bgArmature = nullptr;
    std::vector<kids::KSSprite*> m_mapItems;
    kids::KSButton* m_musicButton = nullptr;

private:
    // The colour a pressed map item had before it was darkened.
    std::map<kids::KSSprite*, engine::Color3B> m_pressedColors;
};
