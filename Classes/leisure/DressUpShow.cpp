/*
 * Shows the two figures wearing what the dress-up scene remembered. init lays out the buttons and
 * then calls buildStage, which puts down the bare figures, the whole outfit and the remembered
 * pieces category by category. Places are the dress-up positions moved by one fixed shift, and
 * z-orders come from kStageZ. The stage is built once from the outfit memory and not refreshed
 * later; onExit then calls outfit::forget. The settings drop-down is run by SettingDropDown,
 * ticked every 0.1 s, on flags that belong to this class.
 */
#include "leisure/DressUpShow.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/ads/BannerAds.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "kids/KSButton.h"
#include "kids/KSCreate.h"
#include "kids/KSMenu.h"
#include "kids/KSVisibleRect.h"
#include "kids/Singleton.h"
#include "kids/SoundPlayer.h"
#include "leisure/OutfitMemory.h"
#include "services/AdsAction.h"
#include "shell/LoadScene.h"

using namespace engine;

bool DressUpShow::s_showButtonIsPut = true;
int DressUpShow::s_showCloseTicks = 0;

namespace {

SoundPlayer* sound() { return Singleton<SoundPlayer>::getInstance(); }

enum ButtonCode { kSetting = 0, kNext = 1, kHome = 3, kBack = 4, kMusic = 6 };

const char* kMusicOn = "Image/EAR-UI/music1.png";
const char* kMusicOff = "Image/EAR-UI/music1_off.png";
const char* kFirstOutfit = "Image/MainGame/bg03_5/mommy_dress/all/all_0.png";

// The figures stand 22 to the left of and 184 above their places in the dress-up
// scene, so each piece stands where the dress-up scene puts it, moved by as much.
// (The whole outfit, at (325, 87) there, is at (303, 271) here.)
const Vec2 kStageShift(-22, 184);
// The same places as in DressUpLLayer's kParts, in the same category order; a change there has to
// be made here too. Category 1, at (332, 821) there, comes to (310, 1005) on the stage.
const Vec2 kDressUpPlace[outfit::kCategoryCount] = {{325, 87},  {332, 821}, {340, 580}, {310, 845},
                                                   {480, 439}, {496, 627}, {395, 520}, {365, 463}};
// Has its own values, since the stage layers differ from the dress-up scene: category 1 is 9 here
// and 32 there. They interleave with the base pictures at 5, 20 and 31.
const int kStageZ[outfit::kCategoryCount] = {8, 9, 8, 18, 24, 26, 27, 20};

// Wide and low, then narrow and tall, then back to scale 1, in 0.3 s. Each call makes a new
// action, so no two buttons share one.
ActionInterval* squash() {
    return Sequence::create({ScaleTo::create(0.1f, 1.08f, 0.9f), ScaleTo::create(0.1f, 0.9f, 1.08f),
                             ScaleTo::create(0.1f, 1, 1)});
}

kids::KSButton* makeButton(const char* picture, int code, DressUpShow* target) {
    Sprite* normal = Sprite::create(picture);
    if (!normal) {
        log("DressUpShow: cannot load button %s", picture);
        // An empty 100 by 100 sprite stands in for a missing picture, so the button keeps an area
        // to tap.
        normal = Sprite::create();
        normal->setContentSize(Size(100, 100));
    }
    kids::KSButton* button = kids::KSButton::create(normal, nullptr, target, &DressUpShow::btnCallback);
    if (!button) return nullptr;
    button->setAnchorPoint(Vec2(0.5f, 0.5f));
    button->setButtonAction(squash(), Vec2(0.5f, 0.5f));
    button->setUserCode(code);
    // The buttons all start on this one spot; the drop-down moves its four members away from it.
    kids::KSVisibleRect::setPosition(button, 716, 162, kids::BorderRight, kids::BorderTop);
    return button;
}

} // namespace

Scene* DressUpShow::scene(const std::string& config) { return kids::sceneWith(create(config.c_str())); }

DressUpShow* DressUpShow::create(const char* config) { return kids::createAndInit<DressUpShow>(config); }

DressUpShow::DressUpShow(const char* config) : TWPopLayer(config, false, 0) {}

DressUpShow::~DressUpShow() = default;

Vec2 DressUpShow::stagePosition(int category) {
    // An index outside the table gives a default Vec2, without the stage shift.
    if (category < 0 || category >= outfit::kCategoryCount) return Vec2();
    return kDressUpPlace[category] + kStageShift;
}

int DressUpShow::stageZ(int category) {
    return category >= 0 && category < outfit::kCategoryCount ? kStageZ[category] : 0;
}

bool DressUpShow::init() {
    BannerAds::setVisible(true);
    if (!TWPopLayer::init()) return false;
    m_visibleSize = Director::instance().getVisibleSize();
    // The flag is static and may still hold the state in which an earlier show was left, so it is
    // set to closed before the drop-down is configured.
    s_showButtonIsPut = true;
    makeButtons();
    schedule(&DressUpShow::CloseSetting, 0.1f);
    buildStage();
    return true;
}

void DressUpShow::makeButtons() {
    m_settingButton = makeButton("Image/EAR-UI/setting.png", kSetting, this);
    m_nextButton = makeButton("Image/EAR-UI/next.png", kNext, this);
    m_backButton = makeButton("Image/EAR-UI/back.png", kBack, this);
    m_homeButton = makeButton("Image/EAR-UI/home.png", kHome, this);
    m_musicButton = makeButton(sound()->m_audioOn ? kMusicOn : kMusicOff, kMusic, this);
    m_settingButton->setScale(0.9f);
    m_settingButton->setTag(12345);

    auto* menu = kids::KSMenu::createWithArray({m_nextButton, m_backButton, m_musicButton, m_homeButton, m_settingButton});
    menu->setPosition(Vec2(0, 0));
    addChild(menu, 10);

    // Back and next drop below the settings button, home and the sound switch to its right.
    SettingDropDown::Config c;
    c.settingButton = m_settingButton;
    c.members = {{m_backButton, kBack, {0, -100}},
                 {m_nextButton, kNext, {0, -100}},
                 {m_homeButton, kHome, {100, 0}},
                 {m_musicButton, kMusic, {100, 0}}};
    c.stepTime = 0.3f;
    c.openHold = 0.4f;
    c.closeHold = 0.1f;
    c.flagFlipsFirst = true;
    // Pointers to the class's own flags: the drop-down reads and writes the same variables that
    // init resets.
    c.buttonIsPut = &s_showButtonIsPut;
    c.closeTicks = &s_showCloseTicks;
    c.menuIsEnable = &m_MenuIsEnable;
    m_dropDown.configure(c);
}

// Returns null when the picture cannot be loaded; buildStage relies on this to know whether a
// piece is really on stage.
Sprite* DressUpShow::putOnStage(const std::string& picture, int category) {
    Sprite* sprite = Sprite::create(picture);
    if (!sprite) {
        log("DressUpShow: cannot load %s, the stage goes on without it", picture.c_str());
        return nullptr;
    }
    const Vec2 at = stagePosition(category);
    kids::KSVisibleRect::setPosition(sprite, at.x, at.y, kids::BorderNone, kids::BorderNone);
    addChild(sprite, stageZ(category));
    return sprite;
}

void DressUpShow::buildStage() {
    struct Base {
        const char* picture;
        Vec2 at;
        int z;
    };
    for (const Base& b : {Base{"Character/mommy111.png", {273, 468}, 5}, Base{"Character/baby111.png", {365, 463}, 20},
                          Base{"Character/hand111.png", {354, 404}, 31}}) {
        Sprite* sprite = Sprite::create(b.picture);
        if (!sprite) {
            log("DressUpShow: cannot load %s, the stage goes on without it", b.picture);
            continue;
        }
        kids::KSVisibleRect::setPosition(sprite, b.at.x, b.at.y, kids::BorderNone, kids::BorderNone);
        addChild(sprite, b.z);
    }
    // The whole outfit is put down first, with the starting one used when none was remembered. It
    // is hidden below only after an upper or lower part has loaded, so a missing part picture does
    // not leave the mother undressed.
    Sprite* whole = putOnStage(momDress_wex.empty() ? std::string(kFirstOutfit) : momDress_wex, 0);
    for (int category = 1; category < outfit::kCategoryCount; ++category) {
        const std::string& picture = *outfit::memoryOf(category);
        // An empty path means nothing was chosen in this category. If only category 2 is
        // remembered, its piece goes to (318, 764) with z 8 and the whole outfit is hidden.
        if (picture.empty()) continue;
        // An upper or a lower part (once it is on) takes the place of the whole outfit.
        if (putOnStage(picture, category) && (category == 1 || category == 2) && whole) whole->setVisible(false);
    }
}

void DressUpShow::onEnter() { kids::KSPopLayer::onEnter(); }

void DressUpShow::onExit() {
    kids::KSPopLayer::onExit();
    // The stage was dressed in init and no longer needs the memory by the time the show is left.
    outfit::forget();
}

void DressUpShow::btnCallback(Ref* sender) {
    auto* node = dynamic_cast<Node*>(sender);
    if (!node) return;
    switch (node->getUserCode()) {
    case kSetting:
        m_dropDown.toggle();   // plays the roll
        break;
    case kNext:
    case kHome:
        sound()->playEffectWithName("Sound/button_common.mp3");
        // Next and home lead to the same place. A null home name leaves the show where it is,
        // after the click sound.
        if (const char* home = getHomeName()) LoadScene::goTo(home, kTypeChartboost);
        break;
    case kBack:
        sound()->playEffectWithName("Sound/button_common.mp3");
        changeToPrevScene();
        break;
    case kMusic:
        switchSound(kMusicOn, kMusicOff);
        break;
    default:
        break;
    }
}

// Scheduled by init; each call hands one 0.1 s tick to the drop-down.
void DressUpShow::CloseSetting(float) { m_dropDown.tick(); }
void DressUpShow::SetMenuIsEnable() { m_dropDown.setMenuIsEnable(); }
void DressUpShow::SetButtonIsPut() { m_dropDown.setButtonIsPut(); }
void DressUpShow::UI_visibleTrue(Node* node) { m_dropDown.visibleTrue(node); }
void DressUpShow::UI_visibleFalse(Node* node) { m_dropDown.visibleFalse(node); }
