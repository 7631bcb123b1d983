#pragma once
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "leisure/OutfitMemory.h"
#include "leisure/SettingDropDown.h"
#include "shell/TWPopLayer.h"

namespace engine {
class Button;
class Scene;
class Sprite;
class Touch;
} // namespace engine
namespace kids {
class KSButton;
class KSSprite;
} // namespace kids
class ListTableViewNode1;

// The dress-up scene: the mother and the baby side by side. Two plates choose
// whose categories the bar at the bottom shows; a category opens its column of
// items from the right; a long press lifts a copy of an item, and the first move
// inside the category's drop rectangle puts it on the character (sparkles, a
// praising voice) and remembers it for the show.
class DressUpLLayer : public TWPopLayer {
public:
    // Tags and z-orders of the scene's nodes.
    enum {
        kBannerTag = 188, kCategoryBarTag = 189, kItemGridTag = 190, kMomShelfTag = 211, kBabyShelfTag = 221,
        kMomPlateTag = 10000, kBabyPlateTag = 20000
    };
    static constexpr const char* kMomCategories = "Image/MainGame/bg03_5/DressUp_COWLIST_mommyIcon.plist";
    static constexpr const char* kBabyCategories = "Image/MainGame/bg03_5/DressUp_COWLIST_babyIcon.plist";

    // The drop-down is closed (true from construction, false after destruction).
    static bool s_dressUpButtonIsPut;
    // Ticks of 0.1 s since the drop-down opened.
    static int s_dressUpCloseTicks;
    // The category button shown raised, held while it is.
    static engine::RefPtr<engine::Button> s_raisedCategory;

    static engine::Scene* scene(const std::string& config);
    static DressUpLLayer* create(const char* config);

    explicit DressUpLLayer(const char* config);
    ~DressUpLLayer() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;

    void onSpriteClickDown(kids::KSSprite* sprite, engine::Touch* touch) override;
    void onSpriteMove(kids::KSSprite*, engine::Touch*, int) override {}
    void onSpriteClickUp(kids::KSSprite*, engine::Touch*) override {}
    void onSpriteTouchCancel(kids::KSSprite*, engine::Touch*) override {}
    void onClick(engine::Ref* sender) override;
    bool onLongClick(engine::Ref* sender, engine::Touch* touch) override;
    void onCWTouchEnded(engine::Ref* sender, engine::Touch* touch, float duration) override;
    void onLayoutTouchMovedAfterLongClick(engine::Ref* sender, engine::Touch* touch, float duration) override;

    // Bringing the scene in.
    void MoveInScene();
    void BabyBanMoveEnd();
    void MommyBanMoveEnd();
    void ListBanMoveEnd();
    void showLeadHand();

    void btnCallback(engine::Ref* sender);
    void CloseSetting(float);
    void CloseSettingnow();
    void SetMenuIsEnable();
    void SetButtonIsPut();
    void UI_visibleTrue(engine::Node* node);
    void UI_visibleFalse(engine::Node* node);

    void RandVoice();
    void SoundRoll();

    // The place, z and drop rectangle of a category (0 to 7).
    static engine::Vec2 partPosition(int category);
    static int partZ(int category);
    static engine::Rect dropRect(int category);

    // What tests and the show's checks read.
    engine::Sprite* partSprite(int category) const;
    engine::Sprite* getDragged() const { return m_dragged; }
    int getDragCategory() const { return m_dragCategory; }
    ListTableViewNode1* getCategoryList() const { return m_categoryList; }
    ListTableViewNode1* getItemList() const { return m_itemList; }
    kids::KSSprite* getMomPlate() const { return m_momPlate; }
    kids::KSSprite* getBabyPlate() const { return m_babyPlate; }
    bool isMotherShown() const { return m_ButtonLeft; }

    bool m_MenuIsEnable = true;
    kids::KSButton* m_backButton = nullptr;
    kids::KSButton* m_nextButton = nullptr;
    kids::KSButton* m_homeButton = nullptr;
    kids::KSButton* m_settingButton = nullptr;
    kids::KSButton* m_mapButton = nullptr;
    engine::Size m_visibleSize;

private:
    void makeButtons();
    void makeFigures();
    // Removes a child by tag, if there is one.
    void removeTagged(int tag);
    // Removes the item column and the shelves behind it; the lifted copy goes with it.
    void removeItemColumn();
    void replaceCategoryBar(const char* path, float y, int z);
    void dropDragged();
    void putOn(int category, const std::string& picture);
    // Shows the column's items again at the scroll offset the long press began at.
    void restoreColumn(engine::Ref* sender);

    engine::Sprite* m_dragged = nullptr;
    engine::Sprite* m_partSprites[outfit::kCategoryCount] = {};
    float m_scrollY = -1;
    int m_dragCategory = -1;
    engine::Sprite* m_momBanner = nullptr;
    engine::Sprite* m_babyBanner = nullptr;
    kids::KSSprite* m_momPlate = nullptr;
    kids::KSSprite* m_babyPlate = nullptr;
    bool m_ButtonLeft = true;
    ListTableViewNode1* m_categoryList = nullptr;
    ListTableViewNode1* m_itemList = nullptr;
    SettingDropDown m_dropDown;
};
