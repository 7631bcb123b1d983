/*
 * Builds a room from a plist and runs two activities in it: a music box dragged to a target, and a
 * game of feeding the character. init reads the configuration first, because the figure, the icons
 * and the buttons depend on it, then starts one timer for the bounces and one for the drop-down.
 * Sprite touches are told apart by tag, button presses by user code. Later steps hang on timed
 * actions that end in a call-back, so stopping or removing a node also cancels what was due on it.
 * Touching one activity's icon tears down the other activity.
 */
#include "leisure/LeisureScene.h"

#include <cstdio>
#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Parse.h"
#include "engine/data/Plist.h"
#include "engine/director/Director.h"
#include "engine/director/Transition.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/ads/BannerAds.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "kids/KSButton.h"
#include "kids/KSCreate.h"
#include "kids/KSMenu.h"
#include "kids/KSSprite.h"
#include "kids/KSVisibleRect.h"
#include "kids/Singleton.h"
#include "kids/SoundPlayer.h"
#include "leisure/KinittingScene.h"
#include "services/AdsAction.h"
#include "shell/GameArmature.h"
#include "shell/LoadScene.h"
#include "treatment/Role.h"

using namespace engine;

// Static, so the count outlives any one room; constructor and destructor both put it back to 0.
int LeisureScene::s_closeSettingTicks = 0;

namespace {

SoundPlayer* sound() { return Singleton<SoundPlayer>::getInstance(); }

const char* const kMusicOn = "Image/EAR-UI/music1.png";
const char* const kMusicOff = "Image/EAR-UI/music1_off.png";
const char* const kBoxIcon = "Image/MainGame/bg03_2/mp3/icon_musicbox.png";
const char* const kBoxPicture = "Image/MainGame/bg03_2/mp3/musicbox.png";
const char* const kRoomMusic = "Sound/new/bgm_02.mp3";
const char* const kDialog = "Image/MainGame/bg03_2/food/dialog/dialog";

// k counts from 0 but the pictures count from 1: k = 0 gives icon_1.png, k = 5 gives icon_6.png.
std::string foodPicture(int k) {
    char path[64];
    std::snprintf(path, sizeof path, "Image/MainGame/bg03_2/food/icon_%d.png", k + 1);
    return path;
}

// Up and down, then two small hops: 1.6 s.
ActionInterval* bounce() {
    // The moves cancel out (+10 - 10 + 5 - 5 = 0), so an icon that finishes the sequence stands
    // where it began and the next round starts from the same place.
    return Sequence::create({MoveBy::create(0.4f, Vec2(0, 10)), MoveBy::create(0.4f, Vec2(0, -10)),
                             JumpBy::create(0.4f, Vec2(0, 5), 5, 1), JumpBy::create(0.4f, Vec2(0, -5), 5, 1)});
}

} // namespace

// --- construction ----------------------------------------------------------------------------

Scene* LeisureScene::scene(const std::string& config) { return kids::sceneWith(create(config.c_str())); }

LeisureScene* LeisureScene::create(const char* config) { return kids::createAndInit<LeisureScene>(config); }

// A null config becomes an empty path, because a std::string must not be built from a null
// pointer.
LeisureScene::LeisureScene(const char* config)
    : TWPopLayer(config, false, 0), m_configPath(config ? config : "") {
    s_closeSettingTicks = 0;
}

LeisureScene::~LeisureScene() {
    TextureCache::instance().removeUnusedTextures();
    // Gives back the reference that BottonSet took on each icon.
    for (kids::KSSprite* item : m_items) item->release();
    m_items.clear();
    releaseFoods();
    s_closeSettingTicks = 0;
}

// The order matters: m_config must be read before loadAnimalModel and BottonSet look up their
// entries in it, and the icons must exist before the first bounce.
bool LeisureScene::init() {
    BannerAds::setVisible(true);
    log("LeisureScene::init");
    if (!TWPopLayer::init()) return false;
    // Seeds lrand48, from which the feeding game draws its wishes.
    srand48(Clock::nowSeconds());
    m_config = Plist::readFile(m_configPath);
    if (!m_config.isDict()) log("LeisureScene: cannot read the configuration %s", m_configPath.c_str());
    m_visibleSize = Director::instance().getVisibleSize();
    loadAnimalModel();
    BottonSet();
    // The first round runs at once; the timer below brings the later ones.
    returnAppSch(0);
    schedule(&LeisureScene::returnAppSch, 4.8f);
    schedule(&LeisureScene::CloseSetting, 0.1f);
    return true;
}

void LeisureScene::onEnter() {
    kids::KSPopLayer::onEnter();
    if (sound()->m_audioOn) sound()->playBackGroundMusic(kRoomMusic, true);
}

// The role key names both the folder and the file in it: a key "x" gives "Character/x/x". Without
// a role the room is still built, and playRole then does nothing.
void LeisureScene::loadAnimalModel() {
    const std::string name = getRoleKey();
    char path[256];
    std::snprintf(path, sizeof path, "Character/%s/%s", name.c_str(), name.c_str());
    m_role = Role::create(path, pointFromString(m_config["CentrePoint"].asString()), name.c_str());
    if (!m_role) {
        log("LeisureScene: no mother for %s", path);
        return;
    }
    addChild(m_role->getlayer(), 2);
    m_role->playNormalAnimation(0, 1, -1);
}

// Makes a button that reports to backCallback, which recognises it by the code stored here. The
// result is placed from the right and top borders, but the caller still has to add it to a menu.
kids::KSButton* LeisureScene::makeButton(const char* picture, int code, float x, float y) {
    Sprite* normal = Sprite::create(picture);
    if (!normal) {
        log("LeisureScene: cannot load button %s", picture);
        // A blank sprite of 100 x 100 stands in for a missing picture, so the button keeps a size
        // and BottonSet can go on using the pointer.
        normal = Sprite::create();
        normal->setContentSize(Size(100, 100));
    }
    kids::KSButton* button = kids::KSButton::create(normal, nullptr, this, &LeisureScene::backCallback);
    button->setUserCode(code);
    button->setAnchorPoint(Vec2(0.5f, 0.5f));
    kids::KSVisibleRect::setPosition(button, x, y, kids::BorderRight, kids::BorderTop);
    return button;
}

// Creates the activity icons from the configuration, then the fixed buttons, and last ties some of
// these to the drop-down. Other methods address the icons by position in m_items, so the order of
// "BtnItem" decides which icon does what.
void LeisureScene::BottonSet() {
    const ValueArray& pictures = m_config["BtnItem"].asArray();
    const ValueArray& points = m_config["BtnPoint"].asArray();
    if (pictures.size() < 3 || points.size() < pictures.size())
        log("LeisureScene: \"BtnItem\" needs three pictures and \"BtnPoint\" one point each");
    const Vec2 offset = kids::KSVisibleRect::getDesignOffset();
    // Stops at the shorter list: three pictures with two points give two icons, and iconsReady
    // then keeps both from acting.
    for (std::size_t i = 0; i < pictures.size() && i < points.size(); ++i) {
        const std::string picture = pictures[i].asString();
        kids::KSSprite* item = kids::KSSprite::create(picture.c_str(), false);
        if (!item) {
            // An icon that cannot be drawn still holds its place, so the icons keep their order.
            log("LeisureScene: cannot load %s", picture.c_str());
            // An object made with new starts with one reference of its own; the autorelease below
            // hands that one over, as with a sprite from create.
            item = new kids::KSSprite(false);
            item->init();
            item->setContentSize(Size(120, 120));
            item->autorelease();
        }
        item->setCallback(this);
        // Position and tag run in step: 0, 1, 2 become 5, 6, 7, the tags that the touch handlers
        // switch on.
        item->setTag(static_cast<int>(i) + kKnittingTag);
        addChild(item, 4);
        const Vec2 p = pointFromString(points[i].asString());
        item->setPosition(Vec2(p.x, p.y + offset.y));
        // m_items holds raw pointers, so it needs a reference of its own beside the parent's; the
        // destructor releases it.
        item->retain();
        m_items.push_back(item);
    }

    // Settings, home, map and sound are all placed at 716, 262. The last three are the drop-down's
    // members, each given an offset of 100 downwards below.
    m_settingButton = makeButton("Image/EAR-UI/setting.png", kSetting, 716, 262);
    m_settingButton->setScale(0.9f);
    m_homeButton = makeButton("Image/EAR-UI/home.png", kHome, 716, 262);
    m_mapButton = makeButton("Image/EAR-UI/map.png", kMap, 716, 262);
    m_nextButton = makeButton("Image/EAR-UI/next.png", kNext, 52, 162);
    m_backButton = makeButton("Image/EAR-UI/back.png", kBack, 716, 162);
    m_musicButton = makeButton(sound()->m_audioOn ? kMusicOn : kMusicOff, kSound, 716, 262);
    kids::KSMenu* menu = kids::KSMenu::createWithArray(
        {m_musicButton, m_mapButton, m_homeButton, m_nextButton, m_backButton, m_settingButton});
    menu->setPosition(Vec2(0, 0));
    addChild(menu, 10);

    SettingDropDown::Config c;
    c.settingButton = m_settingButton;
    c.members = {{m_homeButton, kHome, Vec2(0, -100)}, {m_mapButton, kMap, Vec2(0, -100)},
                 {m_musicButton, kSound, Vec2(0, -100)}};
    c.stepTime = 0.2f;
    c.openHold = 0.5f;
    // The drop-down gets the addresses of this scene's flags and of the shared tick count, not
    // copies, so both sides see the same values.
    c.buttonIsPut = &m_ButtonIsPut;
    c.closeTicks = &s_closeSettingTicks;
    c.menuIsEnable = &m_MenuIsEnable;
    m_dropDown.configure(c);

    // Taken once the icon has been placed; a box dropped outside its target, or put away by the
    // food icon, returns to this point.
    if (m_items.size() > 1) m_musicBoxHome = m_items[1]->getPosition();
}

// Staggers the bounces: each takes 1.6 s and they start at 0, 1.6 and 3.2 s, so the third ends at
// 4.8 s, just when the timer starts the next round. Changing bounce's length means changing the
// delays and the interval in init too.
void LeisureScene::returnAppSch(float) {
    if (m_items.size() < 3) return;
    m_items[0]->runAction(bounce());
    // The music box bounces only while it stands at its home height.
    if (m_items[1]->getPosition().y == kids::KSVisibleRect::getDesignOffset().y + 90) {
        // The test above holds when "BtnPoint" gives the box a y of 90, as BottonSet adds the same
        // design offset. The tag lets onSpriteClickDown stop this action alone.
        Action* b = m_items[1]->runAction(Sequence::create({DelayTime::create(1.6f), bounce()}));
        b->setTag(kBounceActionTag);
    }
    m_items[2]->runAction(Sequence::create({DelayTime::create(3.2f), bounce()}));
}

// --- the settings drop-down ------------------------------------------------------------------

void LeisureScene::CloseSetting(float) { m_dropDown.tick(); }
void LeisureScene::CloseSettingnow() { m_dropDown.closeNow(); }
void LeisureScene::SetMenuIsEnable() { m_dropDown.setMenuIsEnable(); }
void LeisureScene::SetButtonIsPut() { m_dropDown.setButtonIsPut(); }
void LeisureScene::UI_visibleTrue(Node* node) { m_dropDown.visibleTrue(node); }
void LeisureScene::UI_visibleFalse(Node* node) { m_dropDown.visibleFalse(node); }

// --- buttons ---------------------------------------------------------------------------------

void LeisureScene::backCallback(Ref* sender) {
    // The code is stored on the node, so a sender of another kind cannot be told apart and is
    // ignored.
    auto* button = dynamic_cast<Node*>(sender);
    if (!button) return;
    switch (button->getUserCode()) {
    case kHome:
        sound()->playEffectWithName("Sound/button_common.mp3");
        // Without a home name the press only makes its sound and the room stays.
        if (const char* home = getHomeName()) LoadScene::goTo(home, kTypeChartboost);
        break;
    case kMusicBox: {
        CloseSettingnow();
        // Runs 1, 2, 3, 1 and so on. Mp3Start sets the index to 1 as it starts the first song, so
        // the first press on the box gives song 2.
        m_trackIndex = m_trackIndex == 3 ? 1 : m_trackIndex + 1;
        char path[64];
        std::snprintf(path, sizeof path, "Sound/TheMp3Music_%d.mp3", m_trackIndex);
        sound()->playBackGroundMusic(path, false);
        break;
    }
    case kNext:
        sound()->playEffectWithName("Sound/button_common.mp3");
        changeToNextScene();
        break;
    case kBack:
        sound()->playEffectWithName("Sound/button_common.mp3");
        changeToPrevScene();
        break;
    case kSetting:
        m_dropDown.toggle();   // plays the roll
        break;
    case kSound:
        switchSound(kMusicOn, kMusicOff);
        break;
    case kMap:
        sound()->playEffectWithName("Sound/button_common.mp3");
        mapButtonWithIndex(6, 3);
        break;
    default: break;
    }
}

// --- touches ---------------------------------------------------------------------------------

// The icons work on one another: with fewer than three none of them acts.
bool LeisureScene::iconsReady(kids::KSSprite* sprite) const {
    // Only tags 5 to 7 are held back; the foods, from 1005 on, pass whatever the number of icons.
    const int tag = sprite->getTag();
    return m_items.size() >= 3 || tag < kKnittingTag || tag > kFoodTag;
}

// Turns a tag into an index for m_foods and m_foodHomes: 1007 gives 2, while an icon's tag such as
// 6 falls below the range and gives -1.
int LeisureScene::foodIndex(kids::KSSprite* sprite) const {
    const int k = sprite->getTag() - kFirstFoodTag;
    return k >= 0 && k < kFoodCount ? k : -1;
}

// Darkens the touched sprite and prepares its activity. The icons start here and finish in
// onSpriteMove or onSpriteClickUp; a food only gets the character's reaction, as its dragging is
// handled in onSpriteMove.
void LeisureScene::onSpriteClickDown(kids::KSSprite* sprite, Touch* touch) {
    // Keeps the sprite alive to the end of the handler, whatever is removed on the way.
    RefPtr<kids::KSSprite> keep(sprite);
    CloseSettingnow();
    const Color3B c = sprite->getColor();
    // Halves each channel, which onSpriteClickUp doubles again: 255 goes to 127 and comes back as
    // 254, and from then on 254 and 127 alternate.
    sprite->setColor(Color3B(c.r >> 1, c.g >> 1, c.b >> 1));
    sound()->playEffectWithName("Sound/bubble_pop.mp3");
    (void)touch;

    if (!iconsReady(sprite)) return;
    switch (sprite->getTag()) {
    case kKnittingTag: break;
    case kMusicBoxTag:
        // A bounce left running would carry the icon off its home once it is let go.
        sprite->stopActionByTag(kBounceActionTag);
        // Needed for more than the picture: it also sets m_musicBoxTarget, against which
        // onSpriteMove tests the finger.
        showHandHint();
        sprite->setTexture(std::string(kBoxPicture));
        m_items[0]->setVisible(true);
        m_items[2]->setVisible(true);
        // Ends a feeding game in progress, so that its timed steps cannot run on beside the music.
        clearFeeding();
        sound()->playEffectWithName("Sound/through.mp3");
        if (m_firstMusicVoice) {
            sound()->playEffectWithName("Sound/voiceover/vo_07.mp3");
            m_firstMusicVoice = false;
        }
        break;
    case kFoodTag:
        // Makes the box draggable again; onSpriteMove ignores it for as long as this is true.
        m_musicBoxPlaced = false;
        m_items[2]->setVisible(false);
        // Whatever the music box was still about to do (its drop, its hint) is called off.
        m_items[1]->stopAllActions();
        m_items[1]->setVisible(true);
        m_items[1]->setTexture(std::string(kBoxIcon));
        // Comes after the actions are stopped, since a drop still running would move the icon away
        // again.
        m_items[1]->setPosition(m_musicBoxHome);
        m_items[0]->setVisible(true);
        if (Node* n = getChildByTag(kMusicMenuTag)) n->removeFromParentAndCleanup(true);
        if (Node* n = getChildByTag(kNotesTag)) n->removeFromParentAndCleanup(true);
        m_musicBoxOn = false;
        sound()->playEffectWithName("Sound/through.mp3");
        if (m_firstFoodVoice) {
            sound()->playEffectWithName("Sound/voiceover/po_02.mp3");
            m_firstFoodVoice = false;
        }
        break;
    default: {
        const int k = foodIndex(sprite);
        // Touching a food the character did not ask for already brings a refusal, before it is
        // dragged anywhere.
        if (k >= 0 && k != m_wantedFood) playRole("no");
        break;
    }
    }
}

// Moves the sprite with the finger and acts as soon as the finger is inside the target, without
// waiting for the release. m_musicBoxPlaced and m_isEating are set at that moment, so further
// moves of the same touch neither drag the sprite nor trigger the step twice.
void LeisureScene::onSpriteMove(kids::KSSprite* sprite, Touch* touch, int) {
    const Vec2 at = touch->getLocation();
    if (sprite->getTag() == kMusicBoxTag) {
        if (!m_musicBoxPlaced) sprite->setPosition(at);
        if (m_musicBoxTarget.containsPoint(at) && !m_musicBoxPlaced) {
            m_musicBoxPlaced = true;
            // The box glides to the middle of the target in 0.5 s and only then does Mp3Start run,
            // which takes over the icon's position.
            sprite->runAction(Sequence::create(
                {MoveTo::create(0.5f, Vec2(m_musicBoxTarget.midX(), m_musicBoxTarget.midY())),
                 CallFunc::create([this] { Mp3Start(); })}));
        }
        return;
    }
    const int k = foodIndex(sprite);
    if (k < 0) return;
    if (!m_isEating) sprite->setPosition(at);
    if (!m_mouthRect.containsPoint(at) || m_isEating) return;
    m_isEating = true;
    const Vec2 home = m_foodHomes[static_cast<std::size_t>(k)];
    if (k == m_wantedFood) {
        // No index equals -1, so nothing counts as wanted until FoodDellEnd draws the next wish.
        m_wantedFood = -1;
        if (m_plate) {
            // Takes the bubble and the wish icon off the plate, which is why m_wantedIcon is
            // cleared below. The plate itself stays and carries the timer for the next wish.
            m_plate->removeAllChildrenWithCleanup(true);
            m_plate->runAction(Sequence::create({DelayTime::create(1.8f), CallFunc::create([this] { FoodDellEnd(); })}));
        }
        m_wantedIcon = nullptr;
        m_eatenFood = k;
        m_feedResult = 1;
        // Locks all the foods, not just the eaten one, until the next wish is visible and
        // SetFoodTouchIsEnable unlocks them.
        for (kids::KSSprite* food : m_foods) food->m_touchEnabled = false;
        playRole("open");
        // 0.5 s to the mouth and 1.3 s of shrinking make 1.8 s, the same as the plate's delay
        // above; change both together, so that the next wish falls due as the food is gone.
        sprite->runAction(Sequence::create({MoveTo::create(0.5f, Vec2(m_mouthRect.midX(), m_mouthRect.midY())),
                                            ScaleTo::create(1.3f, 0), CallFunc::create([this] { backTouch(); })}));
        // Every third right food sets the next button hopping. The count is not touched by
        // clearFeeding, so it carries over when a game is started anew.
        if (++m_rightFoodCount == 3) {
            m_nextMove(0);
            m_rightFoodCount = 0;
        }
    } else {
        m_feedResult = 2;
        // A wrong food goes home by itself; backTouch then only lifts the m_isEating lock, because
        // the result is 2.
        sprite->runAction(Sequence::create({MoveTo::create(0.5f, home), CallFunc::create([this] { backTouch(); })}));
        sound()->playEffectWithName("Sound/food_wrong.mp3");
    }
}

void LeisureScene::onSpriteClickUp(kids::KSSprite* sprite, Touch*) {
    RefPtr<kids::KSSprite> keep(sprite);
    log("LeisureScene::onSpriteClickUp");
    log("SpriteTag : %d", sprite->getTag());
    const Color3B c = sprite->getColor();
    sprite->setColor(Color3B(static_cast<uint8_t>(c.r << 1), static_cast<uint8_t>(c.g << 1),
                             static_cast<uint8_t>(c.b << 1)));

    if (!iconsReady(sprite)) return;
    switch (sprite->getTag()) {
    case kKnittingTag:
        // Straight into the knitting corner, without the loading scene.
        if (Scene* knitting = KinittingScene::scene("Image/MainGame/bg03_2/knitwear/kinitting.plist"))
            Director::instance().replaceScene(TransitionFade::create(0.5f, knitting, Color3B(255, 255, 255)));
        sound()->playEffectWithName("Sound/through.mp3");
        break;
    case kMusicBoxTag:
        // Marks the running scene, even when the box was let go outside its target.
        if (Scene* running = Director::instance().getRunningScene()) running->setTag(kMusicSceneTag);
        // Let go outside the target: the icon gets back its small picture and its place. A placed
        // box is left to the drop already under way.
        if (!m_musicBoxPlaced) {
            sprite->setTexture(std::string(kBoxIcon));
            sprite->setPosition(m_musicBoxHome);
        }
        break;
    case kFoodTag:
        if (Scene* running = Director::instance().getRunningScene()) running->setTag(kFeedingSceneTag);
        sound()->playBackGroundMusic(kRoomMusic, true);
        // Mp3Start plays its song even with the sound switched off, so with m_audioOn false the
        // music has to be stopped here explicitly.
        if (!sound()->m_audioOn) sound()->stopBackGroundMusic();
        FoodStart();
        break;
    default: {
        const int k = foodIndex(sprite);
        // While m_isEating is set, the food already has an action taking it to the mouth or home,
        // and a second move would compete with it.
        if (k >= 0 && !m_isEating)
            sprite->runAction(MoveTo::create(0.5f, m_foodHomes[static_cast<std::size_t>(k)]));
        break;
    }
    }
}

// --- the music box ---------------------------------------------------------------------------

void LeisureScene::showHandHint() {
    Sprite* hand = Sprite::create("Image/EAR-UI/ui_hand_lead.png");
    if (!hand) {
        log("LeisureScene: cannot load Image/EAR-UI/ui_hand_lead.png");
        return;
    }
    addChild(hand, 100);
    kids::KSVisibleRect::setPosition(hand, 218, 275 + kids::KSVisibleRect::getDesignOffset().y, kids::BorderAbsoluteX,
                                     kids::BorderBottom);
    const Vec2 p = hand->getPosition();
    // The target is 200 wide and 500 high around the hand: with the hand at (218, 275) it spans x
    // 109 to 309 and y 77 to 577, and the box settles at its middle, (209, 327). If the hand
    // picture is missing, the rectangle keeps its former value.
    m_musicBoxTarget = Rect(p.x - 109, p.y - 198, 200, 500);
    hand->runAction(Sequence::create({ScaleTo::create(0.3f, 1.2f), ScaleTo::create(0.3f, 0.9f),
                                      JumpBy::create(0.3f, Vec2(0, 15), 15, 1),
                                      JumpBy::create(0.3f, Vec2(0, -15), -15, 1), FadeOut::create(0.3f),
                                      CallFuncN::create([this](Node* n) { removeSelf(n); })}));
}

void LeisureScene::MusicHelpHand() { showHandHint(); }

// Swaps the dropped icon for a pulsing button at the same spot, starts the first song and adds the
// notes. The button and the notes carry tags, by which the food icon later finds and removes them.
void LeisureScene::Mp3Start() {
    m_trackIndex = 1;
    m_musicBoxOn = true;
    Node* icon = getChildByTag(kMusicBoxTag);
    if (!icon) return;
    // Only hidden, not removed: it still holds the place for the button and the notes and runs the
    // delayed hint below.
    icon->setVisible(false);
    const Vec2 at = icon->getPosition();

    if (Sprite* picture = Sprite::create(kBoxPicture)) {
        kids::KSButton* box = kids::KSButton::create(picture, nullptr, this, &LeisureScene::backCallback);
        box->setUserCode(kMusicBox);
        kids::KSVisibleRect::setPosition(box, at.x, at.y, kids::BorderAbsoluteX, kids::BorderAbsoluteY);
        box->runAction(RepeatForever::create(Sequence::create({ScaleTo::create(1, 1.3f), ScaleTo::create(1, 1),
                                                               ScaleTo::create(1, 0.8f), ScaleTo::create(1, 1)})));
        kids::KSMenu* menu = kids::KSMenu::createWithArray({box});
        menu->setPosition(Vec2(0, 0));
        addChild(menu, 2, kMusicMenuTag);
    } else {
        log("LeisureScene: cannot load %s", kBoxPicture);
    }

    // The first song plays whatever the sound switch says.
    sound()->playBackGroundMusic("Sound/TheMp3Music_1.mp3", true);

    if (ParticleSystem* notes = ParticleSystem::create("Particle/white_musicnote.plist")) {
        kids::KSVisibleRect::setPosition(notes, at.x + 50, at.y - 50, kids::BorderAbsoluteX, kids::BorderAbsoluteY);
        addChild(notes, 2, kNotesTag);
    }
    // Run on the icon on purpose: stopAllActions in the food icon's touch then cancels the hint as
    // well.
    icon->runAction(Sequence::create({DelayTime::create(3), CallFunc::create([this] { MusicHelpHand(); })}));
}

void LeisureScene::m_nextMove(float) {
    if (!m_nextButton) return;
    m_nextButton->runAction(RepeatForever::create(Sequence::create(
        {JumpBy::create(0.5f, Vec2(0, 10), 10, 1), JumpBy::create(0.5f, Vec2(0, -10), -10, 1)})));
}

// --- the feeding game ------------------------------------------------------------------------

void LeisureScene::playRole(const char* movement) {
    if (m_role && m_role->m_armature) m_role->m_armature->getAnimation()->play(movement);
}

// The two lists share their index, so they are emptied together; each release matches the retain
// in FoodStart.
void LeisureScene::releaseFoods() {
    for (kids::KSSprite* food : m_foods) food->release();
    m_foods.clear();
    m_foodHomes.clear();
}

void LeisureScene::clearFeeding() {
    // Removing with clean-up stops every action of these nodes and their children, and
    // with them every call-back still due (the tray's arrival, a wish fading in, a food
    // on its way home or into the mouth, the next wish).
    for (int tag : {kPlateTag, kTrayTag})
        if (Node* n = getChildByTag(tag)) n->removeFromParentAndCleanup(true);
    for (int tag = kFirstFoodTag; tag < kFirstFoodTag + kFoodCount; ++tag)
        if (Node* n = getChildByTag(tag)) n->removeFromParentAndCleanup(true);
    // These pointers hold no reference of their own, so they must not be kept once the plate and
    // its children are removed.
    m_plate = nullptr;
    m_wantedIcon = nullptr;
    // The backTouch that would have lifted this lock may just have been cancelled; left set, it
    // would block dragging in the next game.
    m_isEating = false;
    releaseFoods();
}

// Shows m_wantedFood above the plate, so the wish must be drawn before the call. The foods are
// enabled after 2.8 + 0.5 = 3.3 s, when the icon has faded in. Both nodes are children of the
// plate and disappear with it.
void LeisureScene::addBubbleAndWish() {
    if (!m_plate) return;
    const Vec2 plate = m_plate->getPosition();
    if (Armature* bubble = GameArmature::load(kDialog, "dialog")) {
        m_plate->addChild(bubble);
        kids::KSVisibleRect::setPosition(bubble, plate.x - 290, plate.y + 370, kids::BorderLeft, kids::BorderTop);
        bubble->getAnimation()->playByIndex(0);
    }
    m_wantedIcon = Sprite::create(foodPicture(m_wantedFood));
    if (!m_wantedIcon) {
        log("LeisureScene: cannot load %s", foodPicture(m_wantedFood).c_str());
        // The foods must still become playable.
        m_plate->runAction(Sequence::create({DelayTime::create(3.3f), CallFunc::create([this] { SetFoodTouchIsEnable(); })}));
        return;
    }
    m_plate->addChild(m_wantedIcon, 2);
    kids::KSVisibleRect::setPosition(m_wantedIcon, plate.x - 140, plate.y + 180, kids::BorderLeft, kids::BorderTop);
    m_wantedIcon->setOpacity(0);
    m_wantedIcon->runAction(Sequence::create(
        {DelayTime::create(2.8f), FadeIn::create(0.5f), CallFunc::create([this] { SetFoodTouchIsEnable(); })}));
}

// Sets up a new round of the game. The tray slides in for 1.5 s and the foods follow for another
// 1.5 s, so they are home at 3.0 s, before the wish enables them at 3.3 s. Longer slides would let
// a food be picked up while still moving.
void LeisureScene::FoodStart() {
    // A game still standing (a second finger can bring the food icon back) goes first.
    clearFeeding();
    const Size win = Director::instance().getWinSize();
    // In a window of 960 x 640 the mouth covers x 458 to 558 and y 427 to 527.
    m_mouthRect = Rect(win.width * 0.5f - 22, win.height * 0.5f + 107, 100, 100);

    m_plate = Sprite::create("Image/MainGame/di.png");
    if (!m_plate) {
        log("LeisureScene: cannot load Image/MainGame/di.png");
        // An empty plate is still needed, as the bubble, the wish and the timers are attached to
        // it.
        m_plate = Sprite::create();
    }
    addChild(m_plate, 2, kPlateTag);
    kids::KSVisibleRect::setPosition(m_plate, 200, 250, kids::BorderLeft, kids::BorderTop);

    playRole("think");
    // Gives 0 to 5, an index into m_foods.
    m_wantedFood = static_cast<int>(lrand48() % kFoodCount);
    addBubbleAndWish();

    Sprite* tray = Sprite::create("Image/MainGame/bg03_2/food/food_ban.png");
    if (!tray) {
        log("LeisureScene: cannot load Image/MainGame/bg03_2/food/food_ban.png");
        tray = Sprite::create();
    }
    addChild(tray, 19, kTrayTag);
    kids::KSVisibleRect::setPosition(tray, 894, m_visibleSize.height * 0.5f, kids::BorderLeft, kids::BorderBottom);
    const Vec2 t = tray->getPosition();
    const float h = tray->getContentSize().height;
    for (int k = 0; k < kFoodCount; ++k) {
        kids::KSSprite* food = kids::KSSprite::create(foodPicture(k).c_str(), false);
        if (!food) {
            log("LeisureScene: cannot load %s", foodPicture(k).c_str());
            food = new kids::KSSprite(false);
            food->init();
            food->setContentSize(Size(120, 120));
            food->autorelease();
        }
        food->setScale(0.8f);
        food->setTag(kFirstFoodTag + k);
        addChild(food, 200);
        // Spreads the foods evenly down the tray: with h = 675 they are (675 - 75) / 6 = 100
        // apart, from t.y + 255.5 for the first to t.y - 244.5 for the last.
        food->setPosition(Vec2(t.x, t.y - 82 + h * 0.5f - k * (h - 75) / 6));
        food->retain();
        m_foods.push_back(food);
        // The home lies 200 to the left of the starting place, where FoodBanMoveEnd will bring the
        // food; that distance and this one must agree.
        m_foodHomes.push_back(Vec2(food->getPosition().x - 200, food->getPosition().y));
    }
    m_FoodFisrtTouch = true;
    tray->runAction(Sequence::create({MoveBy::create(1.5f, Vec2(-200, 0)), CallFunc::create([this] { FoodBanMoveEnd(); })}));
}

void LeisureScene::FoodBanMoveEnd() {
    sound()->playEffectWithName("Sound/through.mp3");
    for (kids::KSSprite* food : m_foods) food->runAction(MoveBy::create(1.5f, Vec2(-200, 0)));
}

// The foods get their touch handler only with the first wish of a game, so they send this scene
// nothing while sliding in. For later wishes the handler is in place and only the lock set after a
// right food is lifted.
void LeisureScene::SetFoodTouchIsEnable() {
    log("m_FoodFisrtTouch : %d", m_FoodFisrtTouch ? 1 : 0);
    if (m_FoodFisrtTouch) {
        for (kids::KSSprite* food : m_foods) food->setCallback(this);
        m_FoodFisrtTouch = false;
    } else {
        for (kids::KSSprite* food : m_foods) food->m_touchEnabled = true;
    }
}

// Ends a feeding, right or wrong. After a right one the food has shrunk to nothing at the mouth,
// so its scale and place are restored for the next wish; it stays locked until that wish is shown.
void LeisureScene::backTouch() {
    m_isEating = false;
    if (m_feedResult != 1) return;
    if (m_eatenFood < 0 || m_eatenFood >= static_cast<int>(m_foods.size())) return;
    kids::KSSprite* food = m_foods[static_cast<std::size_t>(m_eatenFood)];
    food->setScale(0.8f);
    food->setPosition(m_foodHomes[static_cast<std::size_t>(m_eatenFood)]);
    playRole("smile2");
    sound()->playEffectWithName("Sound/food_chewing.mp3");
}

// Starts the next wish on the same plate and with the same foods; the draw may give the same food
// again.
void LeisureScene::FoodDellEnd() {
    m_wantedFood = static_cast<int>(lrand48() % kFoodCount);
    addBubbleAndWish();
    playRole("think");
}
