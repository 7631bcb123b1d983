/*
 * Runs the scene where items are dragged from a scrolling column onto two figures. init builds the
 * nodes and starts a chain of slide-in moves, whose last step turns on the plates and the category
 * bar. A category tap opens its item list and hands the button's tag to the list's container; a
 * long press reads that tag as the category, which then indexes kParts, m_partSprites and the
 * outfit memory. The lifted copy lives in m_dragged until a drop, a release, a list tap or a
 * change of figure clears it. A SettingDropDown shares its state with the layer through pointers.
 */
#include "leisure/DressUpLLayer.h"

#include <cstdio>
#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/ads/BannerAds.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/GridView.h"
#include "kids/KSButton.h"
#include "kids/KSCreate.h"
#include "kids/KSMenu.h"
#include "kids/KSSprite.h"
#include "kids/KSVisibleRect.h"
#include "kids/Singleton.h"
#include "kids/SoundPlayer.h"
#include "leisure/ListTableViewNode1.h"
#include "services/AdsAction.h"
#include "shell/LoadScene.h"

using namespace engine;

bool DressUpLLayer::s_dressUpButtonIsPut = true;
int DressUpLLayer::s_dressUpCloseTicks = 0;
RefPtr<Button> DressUpLLayer::s_raisedCategory;

namespace {

SoundPlayer* sound() { return Singleton<SoundPlayer>::getInstance(); }

// Stored on the buttons as user codes: makeButton sets them, btnCallback switches on them, and the
// drop-down is given the same codes for its members.
enum ButtonCode { kSetting = 0, kHome = 1, kNext = 3, kBack = 4, kMusic = 6, kMap = 7 };

const char* kMusicOn = "Image/EAR-UI/music1.png";
const char* kMusicOff = "Image/EAR-UI/music1_off.png";
const char* kFirstOutfit = "Image/MainGame/bg03_5/mommy_dress/all/all_0.png";
const char* kMother = "Character/mommy11/mommy3";
const char* kBaby = "Character/baby11/baby3";

struct Part {
    Vec2 at;        // where the picture is put (design area)
    int z;
    Vec2 dropFrom;  // lower-left corner of the drop rectangle (1000 x 1376)
};
// Indexed by category, so the order must match the tags of the category buttons and
// outfit::memoryOf. Category 1, for example, is put at (332, 821) with z 32, and its drop
// rectangle runs from (45, 361) to (1045, 1737).
const Part kParts[outfit::kCategoryCount] = {
    {{325, 87}, 8, {-62, -32}},   {{332, 821}, 32, {45, 361}}, {{340, 580}, 9, {-12, -162}},  {{310, 845}, 19, {-42, 103}},
    {{480, 439}, 24, {-1, -9}},   {{496, 627}, 32, {15, 144}}, {{395, 520}, 33, {-69, 107}},  {{365, 463}, 32, {-138, -137}},
};

kids::KSButton* makeButton(const char* picture, int code, DressUpLLayer* target) {
    Sprite* normal = Sprite::create(picture);
    if (!normal) {
        // A missing picture is replaced by an empty 100 by 100 sprite, so the button still has an
        // area to tap.
        log("DressUpLLayer: cannot load button %s", picture);
        normal = Sprite::create();
        normal->setContentSize(Size(100, 100));
    }
    kids::KSButton* button = kids::KSButton::create(normal, nullptr, target, &DressUpLLayer::btnCallback);
    if (!button) return nullptr;
    button->setAnchorPoint(Vec2(0.5f, 0.5f));
    button->setUserCode(code);
    return button;
}

// A particle effect that removes itself once it has finished; null (logged) when it cannot be made.
ParticleSystem* burst(const char* file) {
    ParticleSystem* p = ParticleSystem::create(file);
    if (!p) {
        log("DressUpLLayer: cannot make the particles %s", file);
        return nullptr;
    }
    p->setAutoRemoveOnFinish(true);
    return p;
}

} // namespace

// --- construction ------------------------------------------------------------------------------

Scene* DressUpLLayer::scene(const std::string& config) { return kids::sceneWith(create(config.c_str())); }

DressUpLLayer* DressUpLLayer::create(const char* config) { return kids::createAndInit<DressUpLLayer>(config); }

DressUpLLayer::DressUpLLayer(const char* config) : TWPopLayer(config, false, 0) {
    // These two are static and outlive a layer, so a new layer has to start them afresh: drop-down
    // closed, no ticks counted.
    s_dressUpButtonIsPut = true;
    s_dressUpCloseTicks = 0;
}

DressUpLLayer::~DressUpLLayer() {
    // The plates report to this layer: they must not keep a way back to it.
    if (m_momPlate) m_momPlate->setCallback(nullptr);
    if (m_babyPlate) m_babyPlate->setCallback(nullptr);
    s_dressUpButtonIsPut = false;
    // The static pointer holds a reference to the button; without this the button would outlive
    // the scene it belonged to.
    s_raisedCategory = nullptr;
    s_dressUpCloseTicks = 0;
    // Gives back the armature data that makeFigures loaded. The names must stay the same as the
    // export names built there.
    auto& store = ArmatureDataManager::instance();
    store.removeExport(std::string(kMother) + ".ExportJson");
    store.removeExport(std::string(kBaby) + ".ExportJson");
}

Vec2 DressUpLLayer::partPosition(int category) {
    return category >= 0 && category < outfit::kCategoryCount ? kParts[category].at : Vec2();
}
int DressUpLLayer::partZ(int category) {
    return category >= 0 && category < outfit::kCategoryCount ? kParts[category].z : 0;
}
Rect DressUpLLayer::dropRect(int category) {
    // Categories come from node tags, so an index outside the table is answered with a default
    // rectangle rather than read past its end.
    if (category < 0 || category >= outfit::kCategoryCount) return Rect();
    return Rect(kParts[category].dropFrom.x, kParts[category].dropFrom.y, 1000, 1376);
}
Sprite* DressUpLLayer::partSprite(int category) const {
    return category >= 0 && category < outfit::kCategoryCount ? m_partSprites[category] : nullptr;
}

bool DressUpLLayer::init() {
    BannerAds::setVisible(true);
    if (!TWPopLayer::init()) return false;
    m_visibleSize = Director::instance().getVisibleSize();
    const float ox = kids::KSVisibleRect::getDesignOffset().x;

    m_babyBanner = Sprite::create("Image/EAR-UI/banner/baby_icon_1.png");
    m_momBanner = Sprite::create("Image/EAR-UI/banner/mommy_icon_1.png");
    for (Sprite* banner : {m_babyBanner, m_momBanner}) {
        if (!banner) continue;
        // Placed at y -150; the later move of 218 brings the banner to 68, the height at which
        // onSpriteClickDown puts the new banners. The two values have to change together.
        kids::KSVisibleRect::setPosition(banner, ox + 384, -150, kids::BorderLeft, kids::BorderAbsoluteY);
        addChild(banner, 20, kBannerTag);
    }
    if (!m_babyBanner || !m_momBanner) log("DressUpLLayer: a banner picture cannot be loaded");

    m_babyPlate = kids::KSSprite::create("Image/MainGame/di.png", false);
    m_momPlate = kids::KSSprite::create("Image/MainGame/di.png", false);
    // The plates get no callback yet. ListBanMoveEnd connects them, so a tap during the slide-in
    // cannot swap a bar that is still moving.
    if (m_babyPlate) {
        m_babyPlate->setColor(Color3B(0, 0, 225));
        kids::KSVisibleRect::setPosition(m_babyPlate, ox + 718, 160, kids::BorderLeft, kids::BorderAbsoluteY);
        addChild(m_babyPlate, 20, kBabyPlateTag);
    }
    if (m_momPlate) {
        m_momPlate->setColor(Color3B(0, 0, 225));
        kids::KSVisibleRect::setPosition(m_momPlate, ox + 50, 160, kids::BorderLeft, kids::BorderAbsoluteY);
        addChild(m_momPlate, 20, kMomPlateTag);
    }

    // Starts at y -100 and rises by 150 to 50, the height that onSpriteClickDown passes to
    // replaceCategoryBar. Its touch stays off until the slide-in is over.
    m_categoryList = ListTableViewNode1::create(this, kMomCategories, 384, -100, kCategoryBarTag);
    if (m_categoryList) {
        addChild(m_categoryList, 20, kCategoryBarTag);
        m_categoryList->setTouchEnabled(false);
    } else {
        log("DressUpLLayer: the category bar %s cannot be built", kMomCategories);
    }

    // Needs the banners, plates and bar to be made already: with a node missing, its step calls
    // the next one at once, so the whole chain can run inside this call.
    MoveInScene();
    makeButtons();
    makeFigures();

    sound()->playEffectWithName("Sound/voiceover/po_06.mp3");
    // Drives the drop-down's clock: one tick every 0.1 s.
    schedule(&DressUpLLayer::CloseSetting, 0.1f);
    return true;
}

void DressUpLLayer::makeButtons() {
    m_settingButton = makeButton("Image/EAR-UI/setting.png", kSetting, this);
    m_homeButton = makeButton("Image/EAR-UI/home.png", kHome, this);
    m_mapButton = makeButton("Image/EAR-UI/map.png", kMap, this);
    m_nextButton = makeButton("Image/EAR-UI/next.png", kNext, this);
    m_backButton = makeButton("Image/EAR-UI/back.png", kBack, this);
    // The picture follows the stored sound switch, so the button is right from the first frame.
    m_musicButton = makeButton(sound()->m_audioOn ? kMusicOn : kMusicOff, kMusic, this);
    m_settingButton->setScale(0.9f);
    // The four start on one spot; the drop-down moves the other three out from under the settings
    // button's place.
    for (kids::KSButton* b : {m_settingButton, m_homeButton, m_mapButton, m_musicButton})
        kids::KSVisibleRect::setPosition(b, 716, 262, kids::BorderRight, kids::BorderTop);
    kids::KSVisibleRect::setPosition(m_nextButton, 52, 162, kids::BorderRight, kids::BorderTop);
    kids::KSVisibleRect::setPosition(m_backButton, 716, 162, kids::BorderRight, kids::BorderTop);
    auto* menu = kids::KSMenu::createWithArray(
        {m_musicButton, m_mapButton, m_homeButton, m_nextButton, m_backButton, m_settingButton});
    menu->setPosition(Vec2(0, 0));
    addChild(menu, 33);

    // Home, map and the sound switch drop 100, 200 and 300 below the settings button.
    SettingDropDown::Config c;
    c.settingButton = m_settingButton;
    // The offsets are steps from one member to the next, which is why three equal steps of 100 end
    // up 100, 200 and 300 down.
    c.members = {{m_homeButton, kHome, {0, -100}}, {m_mapButton, kMap, {0, -100}}, {m_musicButton, kMusic, {0, -100}}};
    // The drop-down works directly on these variables, so the layer and the drop-down see the same
    // open state, tick count and menu flag.
    c.buttonIsPut = &s_dressUpButtonIsPut;
    c.closeTicks = &s_dressUpCloseTicks;
    c.menuIsEnable = &m_MenuIsEnable;
    m_dropDown.configure(c);
}

// The z-orders here interleave with those in kParts: mother 5, baby 20, hand 31. The whole outfit
// at 8 therefore lies over the mother but behind the baby, while parts at 32 and 33 lie over the
// hand as well.
void DressUpLLayer::makeFigures() {
    auto& store = ArmatureDataManager::instance();
    struct Figure { const char* base; const char* name; Vec2 at; int z; };
    for (Figure f : {Figure{kMother, "mommy3", {299, 374}, 5}, Figure{kBaby, "baby3", {487, 524}, 20}}) {
        const std::string base = f.base;
        Armature* a = nullptr;
        // The armature is looked up by name in the data just added, so it is only created when the
        // export has loaded. A figure that fails is logged and left out, and the scene goes on.
        if (store.addExport(base + "0.png", base + "0.plist", base + ".ExportJson")) a = Armature::create(f.name);
        if (!a) {
            log("DressUpLLayer: cannot make the armature %s from %s", f.name, f.base);
            continue;
        }
        addChild(a, f.z);
        a->getAnimation()->playByIndex(0);
        kids::KSVisibleRect::setPosition(a, f.at.x, f.at.y, kids::BorderNone, kids::BorderNone);
    }
    if (Sprite* hand = Sprite::create("Character/hand.png")) {
        kids::KSVisibleRect::setPosition(hand, 392, 563, kids::BorderNone, kids::BorderNone);
        addChild(hand, 31);
    }
    if (Sprite* first = Sprite::create(kFirstOutfit)) {
        kids::KSVisibleRect::setPosition(first, 325, 87, kids::BorderNone, kids::BorderNone);
        addChild(first, 8);
        // Fills slot 0 with the starting outfit, at the same place and z as kParts[0]. The first
        // putOn for category 0 then changes this sprite's texture instead of laying a second
        // outfit on top.
        m_partSprites[0] = first;
    }
}

void DressUpLLayer::onEnter() { kids::KSPopLayer::onEnter(); }

void DressUpLLayer::onExit() {
    // Leaving mid-drag: the lifted copy goes with the scene.
    dropDragged();
    kids::KSPopLayer::onExit();
}

// --- bringing in ---------------------------------------------------------------------------------

void DressUpLLayer::MoveInScene() {
    // First link of the slide-in: baby banner, mother banner, category bar, then input, at one
    // second a move. A link whose node is missing calls the next directly; otherwise the plates
    // would never be connected.
    if (!m_babyBanner) {
        BabyBanMoveEnd();
        return;
    }
    m_babyBanner->runAction(Sequence::create(
        {MoveBy::create(1, Vec2(0, 218)), CallFunc::create([this] { BabyBanMoveEnd(); })}));
}

void DressUpLLayer::BabyBanMoveEnd() {
    SoundRoll();
    if (!m_momBanner) {
        MommyBanMoveEnd();
        return;
    }
    m_momBanner->runAction(Sequence::create(
        {MoveBy::create(1, Vec2(0, 218)), CallFunc::create([this] { MommyBanMoveEnd(); })}));
}

void DressUpLLayer::MommyBanMoveEnd() {
    SoundRoll();
    if (!m_categoryList) {
        ListBanMoveEnd();
        return;
    }
    m_categoryList->runAction(Sequence::create(
        {MoveBy::create(1, Vec2(0, 150)), CallFunc::create([this] { ListBanMoveEnd(); })}));
}

void DressUpLLayer::ListBanMoveEnd() {
    SoundRoll();
    // From here on the scene takes input: the plates report to this layer and the bar accepts
    // touches.
    if (m_momPlate) m_momPlate->setCallback(this);
    if (m_babyPlate) m_babyPlate->setCallback(this);
    if (m_categoryList) m_categoryList->setTouchEnabled(true);
    showLeadHand();
}

void DressUpLLayer::showLeadHand() {
    Sprite* hand = Sprite::create("Image/EAR-UI/ui_hand_lead.png");
    if (!hand) return;
    kids::KSVisibleRect::setPosition(hand, 85, 30, kids::BorderAbsoluteX, kids::BorderBottom);
    hand->setOpacity(0);
    addChild(hand, 20);
    // Read after placing, so the hops are relative to where the hand really stands on this screen.
    const Vec2 at = hand->getPosition();
    // Fades in, goes up 10 and back, fades out and removes itself, 1.9 s in all (0.3 + 0.3 + 0.5 +
    // 0.5 + 0.3).
    hand->runAction(Sequence::create({DelayTime::create(0.3f), FadeIn::create(0.3f),
                                      JumpTo::create(0.5f, at + Vec2(0, 10), 10, 1), JumpTo::create(0.5f, at, -10, 1),
                                      FadeOut::create(0.3f), RemoveSelf::create()}));
}

// --- the plates ---------------------------------------------------------------------------------

void DressUpLLayer::onSpriteClickDown(kids::KSSprite* sprite, Touch*) {
    CloseSettingnow();
    log("tag : %d", sprite->getTag());
    log("m_ButtonLeft : %d", m_ButtonLeft ? 1 : 0);
    // m_ButtonLeft is true while the mother's categories are up. Only the other figure's plate
    // causes a switch; a tap on the plate already chosen just closes the drop-down.
    const bool toBaby = sprite->getTag() == kBabyPlateTag && m_ButtonLeft;
    const bool toMother = sprite->getTag() == kMomPlateTag && !m_ButtonLeft;
    if (!toBaby && !toMother) return;

    // The raised button belongs to the bar about to be removed, so the next category tap must not
    // try to lower it.
    s_raisedCategory = nullptr;
    if (getChildByTag(kBannerTag)) {
        if (m_momBanner) m_momBanner->removeFromParent();
        if (m_babyBanner) m_babyBanner->removeFromParent();
        removeTagged(kBannerTag);
        m_babyBanner = Sprite::create("Image/EAR-UI/banner/baby_icon_1.png");
        m_momBanner = Sprite::create("Image/EAR-UI/banner/mommy_icon_1.png");
        const float ox = kids::KSVisibleRect::getDesignOffset().x;
        for (Sprite* banner : {m_babyBanner, m_momBanner}) {
            if (!banner) continue;
            kids::KSVisibleRect::setPosition(banner, ox + 384, 68, kids::BorderLeft, kids::BorderAbsoluteY);
            // True for the banner of the figure just chosen. With toBaby true the baby banner
            // compares true with true and gets z 21, and the mother's compares false with true and
            // gets 20; with toBaby false it is the other way round.
            const bool chosen = (banner == m_babyBanner) == toBaby;
            addChild(banner, chosen ? 21 : 20, kBannerTag);
        }
    }
    removeTagged(kCategoryBarTag);
    // The pointer does not own the bar, so it is cleared as soon as the node is removed.
    // replaceCategoryBar fills it again, or leaves it null when the list cannot be built.
    m_categoryList = nullptr;
    if (getChildByTag(kItemGridTag)) removeItemColumn();
    // The lifted copy belonged to the column that has gone.
    dropDragged();
    replaceCategoryBar(toBaby ? kBabyCategories : kMomCategories, 50, toBaby ? 21 : 25);
    // Changed last, since the choice of plate above was made from the old value.
    m_ButtonLeft = !toBaby;
}

// Only adds a bar: callers remove the old one first, or two would share the tag. On failure
// m_categoryList is null and the scene stays without a bar.
void DressUpLLayer::replaceCategoryBar(const char* path, float y, int z) {
    m_categoryList = ListTableViewNode1::create(this, path, 384, y, kCategoryBarTag);
    if (!m_categoryList) {
        log("DressUpLLayer: the category bar %s cannot be built", path);
        return;
    }
    addChild(m_categoryList, z, kCategoryBarTag);
}

// Loops because a tag can be shared, as by the two banners, while one lookup yields a single
// child.
void DressUpLLayer::removeTagged(int tag) {
    while (Node* n = getChildByTag(tag)) n->removeFromParent();
}

void DressUpLLayer::removeItemColumn() {
    removeTagged(kItemGridTag);
    // restoreColumn compares against this pointer, so null tells it that the column is gone.
    m_itemList = nullptr;
    removeTagged(kMomShelfTag);
    removeTagged(kBabyShelfTag);
}

void DressUpLLayer::dropDragged() {
    // m_dragged and m_dragCategory are set and cleared together: with no copy lifted the category
    // is -1. Callers may therefore call this without checking first.
    if (!m_dragged) return;
    m_dragged->removeFromParent();
    m_dragged = nullptr;
    m_dragCategory = -1;
}

// --- the lists ----------------------------------------------------------------------------------

void DressUpLLayer::onClick(Ref* sender) {
    auto* button = dynamic_cast<Button*>(sender);
    if (!button) return;
    CloseSettingnow();
    log("name : %s", button->getText().c_str());
    dropDragged();
    // Tag -1 on the parent marks an item's cell, the same mark onLongClick looks for. A tap on an
    // item only puts away a lifted copy and closes the drop-down.
    if (button->getParent() && button->getParent()->getTag() == -1) return;   // an item: nothing more

    const std::string& text = button->getText();
    // A button's text is a path and decides what the tap does: one of the two category lists swaps
    // the bar, and other text is taken as the item list to open.
    if (text == kMomCategories || text == kBabyCategories) {
        removeTagged(kCategoryBarTag);
        m_categoryList = nullptr;
        if (getChildByTag(kItemGridTag)) removeItemColumn();
        replaceCategoryBar(text == kMomCategories ? kMomCategories : kBabyCategories, 77, 20);
        sound()->playEffectWithName("Sound/button_common.mp3");
        return;
    }

    if (getChildByTag(kItemGridTag)) removeItemColumn();
    // The raised category: a second tap on the one already up leaves it up.
    if (s_raisedCategory.get() != button) {
        if (s_raisedCategory) s_raisedCategory->runAction(MoveBy::create(0.5f, Vec2(0, -10)));
        // Keeps a reference, so the button can still be lowered by the same 10 when another
        // category is tapped.
        s_raisedCategory = button;
        button->runAction(MoveBy::create(0.5f, Vec2(0, 10)));
    }

    // Built at x 850 and then moved by -156, which leaves the column at 694.
    m_itemList = ListTableViewNode1::create(this, text.c_str(), 850, 562, kItemGridTag);
    if (!m_itemList) {
        log("DressUpLLayer: the item list %s cannot be built", text.c_str());
        sound()->playEffectWithName("Sound/button_common.mp3");
        return;
    }
    // Passes the category on: onLongClick reads this tag back as m_dragCategory, so category
    // buttons must carry tags 0 to 7 for their items to be wearable.
    if (m_itemList->getContainer()) m_itemList->getContainer()->setTag(button->getTag());
    addChild(m_itemList, 20, kItemGridTag);
    if (Node* shelf = getChildByTag(kBabyShelfTag))
        shelf->runAction(Sequence::create({MoveBy::create(1, Vec2(-156, 0)), CallFunc::create([this] { SoundRoll(); })}));
    // The one-second wait lets a shelf finish its own one-second slide before the items follow.
    m_itemList->runAction(Sequence::create(
        {DelayTime::create(1), MoveBy::create(1, Vec2(-156, 0)), CallFunc::create([this] { SoundRoll(); })}));
    sound()->playEffectWithName("Sound/button_common.mp3");
}

// Returns true only when a copy has been lifted. The sender must be a button in a cell tagged -1,
// with its container and grid found.
bool DressUpLLayer::onLongClick(Ref* sender, Touch* touch) {
    auto* button = dynamic_cast<Button*>(sender);
    Node* cell = ListTableViewNode1::cellOf(sender);
    Node* container = ListTableViewNode1::containerOf(sender);
    GridView* grid = ListTableViewNode1::gridOf(sender);
    if (!button || !cell || !container || !grid || !touch || cell->getTag() != -1) return false;
    dropDragged();
    const Vec2 at = touch->getLocation();
    // The sparkles burst under the finger.
    if (ParticleSystem* p = burst("Particle/S3_DressCel.plist")) {
        p->setPosition(at);
        addChild(p, 20);
    }
    m_dragged = Sprite::create(button->getNormalImagePath());
    if (!m_dragged) {
        log("DressUpLLayer: cannot lift %s", button->getNormalImagePath().c_str());
        return false;
    }
    // Hides the original so that the item seems to leave the column. restoreColumn brings it back
    // by reloading the grid.
    button->setVisible(false);
    m_dragged->setPosition(at);
    addChild(m_dragged, 50);
    m_dragCategory = container->getTag();
    // Kept for restoreColumn, which puts the column back at this height after the reload.
    m_scrollY = grid->getContentOffset().y;
    return true;
}

// The item is put on during the move, not on release. For category 0 that is the first point
// between (-62, -32) and (938, 1344). dropDragged then leaves m_dragged null, so later moves and
// the end of the same touch do nothing more.
void DressUpLLayer::onLayoutTouchMovedAfterLongClick(Ref* sender, Touch* touch, float) {
    if (!touch) return;
    const Vec2 at = touch->getLocation();
    if (m_dragged) m_dragged->setPosition(at);
    if (m_dragCategory < 0 || m_dragCategory >= outfit::kCategoryCount || !m_dragged) return;
    if (!dropRect(m_dragCategory).containsPoint(at)) return;
    auto* button = dynamic_cast<Button*>(sender);
    if (!button) return;
    const int category = m_dragCategory;
    // The button's text names the picture to wear; the lifted copy showed the button's normal
    // image, which is a separate path.
    putOn(category, button->getText());
    dropDragged();
    restoreColumn(sender);
    sound()->playEffectWithName("Sound/dress_on.mp3");
    RandVoice();
}

// Expects a category from 0 to 7, which the caller has checked. The path is also written through
// outfit::memoryOf, where DressUpShow finds it when it builds the stage.
void DressUpLLayer::putOn(int category, const std::string& picture) {
    // A reference to the slot, so a sprite created below is stored in m_partSprites. An existing
    // sprite only changes texture and keeps its place and z.
    Sprite*& part = m_partSprites[category];
    if (part) {
        part->setTexture(picture);
    } else if ((part = Sprite::create(picture))) {
        kids::KSVisibleRect::setPosition(part, kParts[category].at.x, kParts[category].at.y, kids::BorderNone,
                                         kids::BorderNone);
        addChild(part, kParts[category].z);
    } else {
        log("DressUpLLayer: cannot load %s", picture.c_str());
    }
    // The shine between the two figures, in the design area.
    if (ParticleSystem* p = burst("Particle/shine_dress.plist")) {
        kids::KSVisibleRect::setPosition(p, 324, 412, kids::BorderNone, kids::BorderNone);
        addChild(p, 100);
    }
    *outfit::memoryOf(category) = picture;
}

void DressUpLLayer::restoreColumn(Ref* sender) {
    GridView* grid = ListTableViewNode1::gridOf(sender);
    // Only the column that is still open (a plate or category tap may have removed it).
    if (!grid || !m_itemList || grid != m_itemList->getGridView()) return;
    // Reload first, then scroll: the offset is set on the rebuilt content. Only y comes from the
    // long press; x is kept as it is.
    grid->reloadData();
    grid->setContentOffset(Vec2(grid->getContentOffset().x, m_scrollY));
}

void DressUpLLayer::onCWTouchEnded(Ref* sender, Touch*, float) {
    // Null when nothing was lifted or the item has already been put on. Otherwise the drag ended
    // outside the rectangle, and the item goes back to its column.
    if (!m_dragged) return;
    dropDragged();
    restoreColumn(sender);
}

// --- buttons and the drop-down ------------------------------------------------------------------

void DressUpLLayer::btnCallback(Ref* sender) {
    auto* node = dynamic_cast<Node*>(sender);
    if (!node) return;
    switch (node->getUserCode()) {
    case kSetting:
        m_dropDown.toggle();   // plays the roll
        break;
    case kHome:
    case kNext:
        sound()->playEffectWithName("Sound/button_common.mp3");
        // Home and next share this path. When getHomeName returns null, only the click sound is
        // heard.
        if (const char* home = getHomeName()) LoadScene::goTo(home, kTypeChartboost);
        break;
    case kBack:
        sound()->playEffectWithName("Sound/button_common.mp3");
        changeToPrevScene();
        break;
    case kMusic:
        switchSound(kMusicOn, kMusicOff);
        break;
    case kMap:
        sound()->playEffectWithName("Sound/button_common.mp3");
        mapButtonWithIndex(6, 5);
        break;
    default:
        break;
    }
}

void DressUpLLayer::CloseSetting(float) { m_dropDown.tick(); }
// Called by plate and list taps, so the drop-down closes at once instead of waiting for its ticks.
void DressUpLLayer::CloseSettingnow() { m_dropDown.closeNow(); }
void DressUpLLayer::SetMenuIsEnable() { m_dropDown.setMenuIsEnable(); }
void DressUpLLayer::SetButtonIsPut() { m_dropDown.setButtonIsPut(); }
void DressUpLLayer::UI_visibleTrue(Node* node) { m_dropDown.visibleTrue(node); }
void DressUpLLayer::UI_visibleFalse(Node* node) { m_dropDown.visibleFalse(node); }

void DressUpLLayer::RandVoice() {
    char path[64];
    // The remainder is 0, 1 or 2, so the clips are numbers 16 to 18; a remainder of 1 gives
    // dress_vo_17.mp3. lrand48 returns a long, hence %ld.
    std::snprintf(path, sizeof path, "Sound/voiceover/dress_vo_%ld.mp3", 16 + lrand48() % 3);
    sound()->playEffectWithName(path);
}

void DressUpLLayer::SoundRoll() { sound()->playEffectWithName("Sound/through.mp3"); }
