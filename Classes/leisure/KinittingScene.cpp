/*
 * Runs a scene where rubbing a finger over a set rectangle keeps two hands moving and a knitted
 * piece sliding past its mask. init checks the configuration, builds the nodes and starts the
 * actions and three timers. The touch handlers just record where the finger is; handsUpdate polls
 * that and pauses or resumes the actions, so knitting time is the piece's unpaused action time.
 * When the slide ends, CompeleteKinit sets m_knitDone and plays the finish, and CompeleteKinit2
 * clears the flag again. A choice in either list arrives at onClick, which changes the picture or
 * the yarn colour and restarts the piece.
 */
#include "leisure/KinittingScene.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/actions/Actions.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Parse.h"
#include "engine/data/Plist.h"
#include "engine/director/Director.h"
#include "engine/director/Transition.h"
#include "engine/input/Touch.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/Button.h"
#include "engine/scene/Label.h"
#include "kids/KSButton.h"
#include "kids/KSCreate.h"
#include "kids/KSMenu.h"
#include "kids/KSVisibleRect.h"
#include "kids/Singleton.h"
#include "kids/SoundPlayer.h"
#include "leisure/LeisureScene.h"
#include "leisure/ListTableViewNode.h"
#include "services/AdsHelper.h"
#include "shell/LoadScene.h"

using namespace engine;

bool KinittingScene::s_knitButtonIsPut = false;
int KinittingScene::s_knitCloseSettingTicks = 0;
bool KinittingScene::s_knitEnabled = false;
// Holds a reference of its own, so the button outlives the pattern list it came from when a colour
// change removes that list. Whoever replaces or clears the pointer must release it first.
Ref* KinittingScene::s_selectedPattern = nullptr;

// The index is the tag of the colour button. The bound of 6 in onClick and the numbered pattern
// lists must change together with this table.
const Color3B KinittingScene::kYarnColors[6] = {
    Color3B(41, 246, 249), Color3B(49, 245, 108), Color3B(255, 217, 43),
    Color3B(253, 110, 220), Color3B(154, 98, 255), Color3B(254, 64, 40),
};

namespace {

SoundPlayer* sound() { return Singleton<SoundPlayer>::getInstance(); }

// The navigation buttons' codes (their user data).
enum ButtonCode { kBack = 0, kSetting = 2, kHome = 3, kMusic = 6, kMap = 7 };

const char* kMusicOn = "Image/EAR-UI/music1.png";
const char* kMusicOff = "Image/EAR-UI/music1_off.png";
const char* kLeisureRoom = "Character/LeiSureRole.plist";
// The number is the colour index plus one; patternListPath does the shift.
const char* kPatternListFormat = "Image/MainGame/bg03_2/knitwear/knitwear_h%d.plist";
const char* kColorListPath = "Image/MainGame/bg03_2/knitwear/knitwear_v.plist";
// Position in "SceneItems" decides the role: 0 left hand, 1 right hand, 2 yarn, 3 mask, 4 piece.
// Entries after the fifth are placed as plain pictures.
constexpr int kItemCount = 5;   // two hands, the yarn, the mask, the piece
// Seconds of unpaused sliding. With kKnitLength at 400 the piece moves 400 / 5 = 80 units per
// second; init and restartPiece both use the pair, so a restarted piece takes as long as the first
// one.
constexpr float kKnitTime = 5.0f;
constexpr float kKnitLength = 400;

// Colour index 0 gives "knitwear_h1.plist" and index 5 gives "knitwear_h6.plist". snprintf cuts
// off anything beyond 127 characters, so a longer format needs a larger buffer.
std::string patternListPath(int colorIndex) {
    char path[128];
    std::snprintf(path, sizeof path, kPatternListFormat, colorIndex + 1);
    return path;
}

} // namespace

// --- construction ----------------------------------------------------------------------------

Scene* KinittingScene::scene(const std::string& config) { return kids::sceneWith(create(config)); }

KinittingScene* KinittingScene::create(const std::string& config) { return kids::createAndInit<KinittingScene>(config); }

KinittingScene::KinittingScene(const std::string& config)
    : TWPopLayer(config.c_str(), false, 0), m_configPath(config) {
    // The drop-down state is static and outlives a scene, so a new scene puts it back to closed
    // with no ticks counted.
    s_knitButtonIsPut = true;
    s_knitCloseSettingTicks = 0;
}

// Gives back the reference taken in onClick and resets the static state, so that the next scene
// begins with no chosen pattern and with rubbing switched off until its own opening has ended.
KinittingScene::~KinittingScene() {
    if (s_selectedPattern) s_selectedPattern->release();
    s_selectedPattern = nullptr;
    s_knitEnabled = false;
    s_knitButtonIsPut = false;
    s_knitCloseSettingTicks = 0;
    TextureCache::instance().removeUnusedTextures();
}

// Returns false when the configuration is unreadable, lists fewer than five items, has an entry
// that is not a dictionary or lacks the knitting rectangle. A missing basket, button, list or
// banner is tolerated, and later code checks for it.
bool KinittingScene::init() {
    srand48(Clock::nowSeconds());
    if (!TWPopLayer::init()) return false;

    m_config = Plist::readFile(m_configPath);
    if (!m_config.isDict()) {
        log("KinittingScene: cannot read %s", m_configPath.c_str());
        return false;
    }
    m_visibleSize = Director::instance().getVisibleSize();
    const Vec2 offset = kids::KSVisibleRect::getDesignOffset();

    const Value& items = m_config.asDict().get("SceneItems");
    if (!items.isArray() || items.asArray().size() < kItemCount) {
        log("KinittingScene: %s: \"SceneItems\" must list the two hands, the yarn, the mask and the piece",
            m_configPath.c_str());
        return false;
    }
    const Value& rect = m_config.asDict().get("m_knitRect");
    if (!rect.isString()) {
        log("KinittingScene: %s: no \"m_knitRect\"", m_configPath.c_str());
        return false;
    }
    buildItems();
    // buildItems reports a bad entry by emptying m_sceneItems. Past this check the indices 0 to 4
    // are valid, and the rest of the class uses them unchecked.
    if (m_sceneItems.size() < kItemCount) return false;

    m_kinitBan = Sprite::create("Image/MainGame/bg03_2/knitwear/KinitBan.png");
    if (m_kinitBan) {
        kids::KSVisibleRect::setPosition(m_kinitBan, 984, 350, kids::BorderNone, kids::BorderNone);
        addChild(m_kinitBan, 5);
        m_kinitBan->setScale(0.8f);
    } else {
        log("KinittingScene: no basket picture; the finished piece flies to where the basket would be");
    }

    // Kept in design coordinates; onTouchMoved takes the design offset off the touch before
    // testing against it.
    m_knitRect = rectFromString(rect.asString());

    // The hands work in two loops each, the right one mirrored.
    Sprite* left = m_sceneItems[0];
    Sprite* right = m_sceneItems[1];
    // The two moves of a loop cancel out, so the hand does not drift however long it runs. The
    // loops last 0.9 + 0.7 = 1.6 s and 1.5 + 0.8 = 2.3 s, and these unequal lengths keep the
    // combined path from looking like one short cycle.
    left->runAction(RepeatForever::create(Sequence::create({MoveBy::create(0.9f, Vec2(30, 30)), MoveBy::create(0.7f, Vec2(-30, -30))})));
    left->runAction(RepeatForever::create(Sequence::create({MoveBy::create(1.5f, Vec2(0, -10)), MoveBy::create(0.8f, Vec2(0, 10))})));
    right->setScaleX(-1);
    right->runAction(RepeatForever::create(Sequence::create({MoveBy::create(0.8f, Vec2(-30, 30)), MoveBy::create(0.5f, Vec2(30, -30))})));
    right->runAction(RepeatForever::create(Sequence::create({MoveBy::create(0.8f, Vec2(0, 30)), MoveBy::create(1.5f, Vec2(0, -30))})));

    // The yarn hangs on the right hand.
    Sprite* yarnItem = m_sceneItems[2];
    {
        // The parent's reference goes away with the removal. This one keeps the sprite alive until
        // its new parent has taken it; the mask and the piece are moved the same way.
        RefPtr<Sprite> keep(yarnItem);
        yarnItem->removeFromParentAndCleanup(false);
        right->addChild(yarnItem, yarnItem->getZOrder());
    }
    // The parent hand is mirrored with an x scale of -1; a second -1 here turns the yarn the right
    // way round again.
    yarnItem->setScaleX(-1);

    // The piece shows only through its mask.
    m_clipper = ClippingNode::create();
    m_clipper->setContentSize(Size(768, 768));
    m_clipper->ignoreAnchorPointForPosition(false);
    m_clipper->setPosition(Vec2(0, 0));
    m_clipper->setAlphaThreshold(0.2f);
    m_clipper->setInverted(false);
    addChild(m_clipper, 10);
    Sprite* maskItem = m_sceneItems[3];
    {
        RefPtr<Sprite> keep(maskItem);
        maskItem->removeFromParentAndCleanup(false);
        maskItem->setZOrder(-1);
        m_clipper->setStencil(maskItem);
    }
    Sprite* pieceItem = m_sceneItems[4];
    {
        RefPtr<Sprite> keep(pieceItem);
        pieceItem->removeFromParentAndCleanup(false);
        m_clipper->addChild(pieceItem, pieceItem->getZOrder());
    }
    // Pausing the piece pauses this sequence too, so CompeleteKinit comes after five seconds of
    // rubbing in total, not five seconds after the start.
    pieceItem->runAction(Sequence::create({MoveBy::create(kKnitTime, Vec2(0, -kKnitLength)),
                                           CallFuncN::create([this](Node* n) { CompeleteKinit(n); })}));
    pieceItem->setScale(0.8f);

    // Everything runs until the first tick finds the finger still.
    m_lastPoint = m_curPoint = Vec2(0, 0);
    // Must start as true. With both points equal, the first handsUpdate then takes its stopping
    // branch, which pauses hands and piece and marks the loop sound as due. Starting as false,
    // neither branch would run and the piece would slide to its end with no finger on the screen.
    m_knitting = true;

    // The navigation buttons.
    m_settingButton = makeButton("Image/EAR-UI/setting.png", kSetting, 716, 262, true);
    if (m_settingButton) m_settingButton->setScale(0.9f);
    // Home, map and sound start hidden at the settings button's own position; the drop-down is
    // given them as its members below.
    m_homeButton = makeButton("Image/EAR-UI/home.png", kHome, 716, 262, false);
    m_mapButton = makeButton("Image/EAR-UI/map.png", kMap, 716, 262, false);
    m_backButton = makeButton("Image/EAR-UI/back.png", kBack, 716, 162, true);
    m_musicButton = makeButton(sound()->m_audioOn ? kMusicOn : kMusicOff, kMusic, 716, 262, false);
    std::vector<MenuItem*> buttons;
    // makeButton returns null when a picture is missing, and such buttons are left out of the
    // menu.
    for (kids::KSButton* b : {m_musicButton, m_mapButton, m_homeButton, m_backButton, m_settingButton})
        if (b) buttons.push_back(b);
    kids::KSMenu* menu = kids::KSMenu::createWithArray(buttons);
    menu->setPosition(Vec2(0, 0));
    addChild(menu, 10);

    SettingDropDown::Config drop;
    drop.settingButton = m_settingButton;
    drop.members = {{m_homeButton, kHome, {0, -100}}, {m_mapButton, kMap, {0, -100}}, {m_musicButton, kMusic, {0, -100}}};
    // The drop-down gets the addresses of the scene's flags, so both work on the same state.
    drop.buttonIsPut = &s_knitButtonIsPut;
    drop.closeTicks = &s_knitCloseSettingTicks;
    drop.menuIsEnable = &m_MenuIsEnable;
    if (m_homeButton && m_mapButton && m_musicButton) m_dropDown.configure(drop);

    // The lists, switched off until the opening has brought them in.
    m_patternList = addList(patternListPath(0), 384, offset.y + 75, kPatternListTag);
    // Starts 174 to the right of its place. ListBanMoveEnd slides it from 868 to 694, the x at
    // which the banner stands.
    m_colorList = addList(kColorListPath, 868, offset.y + 512, kColorListTag);
    setListsEnabled(false);

    if (Sprite* banner = Sprite::create("Image/MainGame/bg03_2/knitwear/knitwear_ban.png")) {
        const float h = banner->getContentSize().height;
        addChild(banner, 19, kBannerTag);
        kids::KSVisibleRect::setPosition(banner, 694, -h / 2 - 170 + offset.y, kids::BorderLeft, kids::BorderBottom);
        // The start height and this move add up to 512 + offset.y, the height of the colour list,
        // whatever the picture's size. With h = 100 the banner starts at -220 + offset.y and rises
        // by 732.
        banner->runAction(Sequence::create({DelayTime::create(1.0f), MoveBy::create(1.0f, Vec2(0, 512 + h / 2 + 170)),
                                            CallFunc::create([this] { ListBanMoveEnd(); })}));
    } else {
        log("KinittingScene: no yarn banner; the colour list comes in at once");
        // Two seconds match the banner's one second of waiting and one of moving, so the opening
        // keeps its timing.
        runAction(Sequence::create({DelayTime::create(2.0f), CallFunc::create([this] { ListBanMoveEnd(); })}));
    }

    setTouchEnabled(true);
    schedule(&KinittingScene::handsUpdate, 0.05f);
    schedule(&KinittingScene::colorUpdate, 0.01f);
    // This interval is the length of one tick in s_knitCloseSettingTicks; changing it changes how
    // long a given tick count lasts.
    schedule(&KinittingScene::CloseSetting, 0.1f);
    sound()->playEffectWithName("Sound/voiceover/po_01.mp3");
    return true;
}

// The scene items in configuration order. A picture that cannot be loaded gets an
// empty sprite in its place, so that every item keeps its role.
void KinittingScene::buildItems() {
    const Vec2 offset = kids::KSVisibleRect::getDesignOffset();
    const ValueArray& items = m_config.asDict().get("SceneItems").asArray();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Value& entry = items[i];
        if (!entry.isDict()) {
            log("KinittingScene: %s: scene item %zu is not a dictionary", m_configPath.c_str(), i);
            // The empty vector tells init that building failed.
            m_sceneItems.clear();
            return;
        }
        const ValueDict& d = entry.asDict();
        const std::string name = d.get("name").asString();
        Sprite* sprite = Sprite::create(name);
        if (!sprite) {
            log("KinittingScene: cannot load scene item %zu \"%s\"; an empty sprite stands in", i, name.c_str());
            sprite = Sprite::create();
        }
        Vec2 p = pointFromString(d.get("location").asString());
        // The yarn's location is in the right hand's own space: it becomes that hand's child
        // below, so the design offset the placement adds is taken out again.
        if (i == 2) p = p - offset;
        kids::KSVisibleRect::setPosition(sprite, p.x, p.y, kids::BorderNone, kids::BorderNone);
        if (d.contains("zOrder")) addChild(sprite, d.get("zOrder").asInt());
        else addChild(sprite);
        // Raw pointers without a reference: the scene tree keeps the sprites alive, so an item
        // must not be removed from it while the scene still uses its index.
        m_sceneItems.push_back(sprite);
        sprite->setScale(d.contains("scale") ? d.get("scale").asFloat() : 1.0f);
    }
}

// The buttons share backCallback, which tells them apart by the user code set here. The result has
// no parent yet; init puts it in the menu.
kids::KSButton* KinittingScene::makeButton(const char* picture, int code, int x, int y, bool visible) {
    Sprite* normal = Sprite::create(picture);
    if (!normal) {
        log("KinittingScene: cannot load button %s", picture);
        return nullptr;
    }
    kids::KSButton* button = kids::KSButton::create(normal, nullptr, this, &KinittingScene::backCallback);
    if (!button) return nullptr;
    button->setUserCode(code);
    button->setAnchorPoint(Vec2(0.5f, 0.5f));
    button->setVisible(visible);
    kids::KSVisibleRect::setPosition(button, x, y, kids::BorderRight, kids::BorderTop);
    return button;
}

// The tag is also the child tag, by which onClick finds and removes the pattern list. Order 20
// puts the lists above the banner and the hand hint, which are at 19.
ListTableViewNode* KinittingScene::addList(const std::string& plist, float x, float y, int tag) {
    ListTableViewNode* list = ListTableViewNode::create(this, plist.c_str(), x, y, tag);
    if (!list) {
        log("KinittingScene: the list %s is not shown", plist.c_str());
        return nullptr;
    }
    addChild(list, 20, tag);
    return list;
}

// Off during the opening and during the finish. A choice in mid-finish would make restartPiece
// stop the sequence that ends in CompeleteKinit2, and m_knitDone would stay set.
void KinittingScene::setListsEnabled(bool enabled) {
    if (m_patternList) m_patternList->setTouchEnabled(enabled);
    if (m_colorList) m_colorList->setTouchEnabled(enabled);
}

// --- the opening -----------------------------------------------------------------------------

void KinittingScene::ListBanMoveEnd() {
    // Both branches take one second and end in ListCrollMoveEnd. Without the second, a missing
    // colour list would leave the pattern list and the rubbing switched off for good.
    if (m_colorList)
        m_colorList->runAction(Sequence::create({MoveBy::create(1.0f, Vec2(-174, 0)), CallFunc::create([this] { ListCrollMoveEnd(); })}));
    else
        runAction(Sequence::create({DelayTime::create(1.0f), CallFunc::create([this] { ListCrollMoveEnd(); })}));
    sound()->playEffectWithName("Sound/through.mp3");
}

void KinittingScene::ListCrollMoveEnd() {
    setListsEnabled(true);
    if (Sprite* hand = Sprite::create("Image/EAR-UI/ui_hand_lead.png")) {
        addChild(hand, 19, kHandHintTag);
        kids::KSVisibleRect::setPosition(hand, 100, 482, kids::BorderLeft, kids::BorderBottom);
        hand->runAction(Sequence::create({MoveBy::create(1.0f, Vec2(500, 0)), MoveBy::create(1.0f, Vec2(-500, 0)),
                                          MoveBy::create(1.0f, Vec2(500, 0)), Hide::create()}));
    }
    sound()->playEffectWithName("Sound/through.mp3");
    // The last step of the opening; from here on onTouchMoved records the finger's moves.
    s_knitEnabled = true;
}

// --- touches and the knitting ----------------------------------------------------------------

bool KinittingScene::onTouchBegan(Touch* touch) {
    // Setting both points together keeps the jump from the last touch to this one from counting as
    // rubbing.
    m_curPoint = m_lastPoint = touch->getLocation();
    return true;
}

// A move outside the rectangle leaves m_curPoint as it was, so handsUpdate sees a still finger and
// stops the work.
void KinittingScene::onTouchMoved(Touch* touch) {
    if (!s_knitEnabled) return;
    const Vec2 where = touch->getLocation();
    // The knitting area is given in the centred design area, as the items are.
    if (m_knitRect.containsPoint(where - kids::KSVisibleRect::getDesignOffset())) m_curPoint = where;
}

void KinittingScene::pauseWork() {
    // The yarn is a child of the right hand and moves with it, and the mask does not move, so
    // items 2 and 3 need no pausing.
    for (int i : {0, 1, 4}) m_sceneItems[i]->pauseSchedulerAndActions();
}

void KinittingScene::resumeWork() {
    for (int i : {0, 1, 4}) m_sceneItems[i]->resumeSchedulerAndActions();
}

void KinittingScene::handsUpdate(float) {
    // During the finish the finger no longer matters. m_pauseOnDone lets this block run once: it
    // halts the hands but keeps the piece running, because the flight to the basket is an action
    // of the piece.
    if (m_knitDone) {
        if (m_pauseOnDone) {
            m_sceneItems[0]->pauseSchedulerAndActions();
            m_sceneItems[1]->pauseSchedulerAndActions();
            m_sceneItems[4]->resumeSchedulerAndActions();
            m_pauseOnDone = false;
            // The finish stops the knitting that was going on, sound and all.
            if (m_knitting) {
                m_knitting = false;
                sound()->stopLoopEffect();
                m_knitSoundPending = true;
            }
        }
        return;
    }
    // m_lastPoint follows only when the distance exceeds 1, so slow moves add up. At 0.6 units per
    // tick the first tick sees 0.6 and counts as still, the second sees 1.2 and counts as rubbing.
    if (m_lastPoint.distance(m_curPoint) > 1) {
        if (!m_knitting) {
            m_knitting = true;
            resumeWork();
            // Set whenever the loop sound was stopped, so the sound is started once per stretch of
            // rubbing and not on each tick.
            if (m_knitSoundPending) {
                sound()->playLoopEffectWithEffectName("Sound/knit_01.mp3");
                m_knitSoundPending = false;
            }
        }
        m_lastPoint = m_curPoint;
    } else if (m_knitting) {
        m_knitting = false;
        pauseWork();
        sound()->stopLoopEffect();
        m_knitSoundPending = true;
    }
}

void KinittingScene::colorUpdate(float) {
    // The applied index starts at -1 and the chosen one at 0, so the first call tints the yarn
    // with the first colour. Until this timer runs, onClick can still see that the colour has
    // changed.
    if (m_colorIndex == m_appliedColor) return;
    m_sceneItems[2]->setColor(kYarnColors[m_colorIndex]);
    m_appliedColor = m_colorIndex;
}

// --- the lists -------------------------------------------------------------------------------

void KinittingScene::onClick(Ref* sender) {
    auto* button = dynamic_cast<Button*>(sender);
    if (!button) return;
    CloseSettingnow();
    // The button's text is data for the code below: a picture path for a pattern, or a word
    // starting with "color" for a yarn.
    if (button->getLabel()) button->getLabel()->setVisible(false);
    sound()->playEffectWithName("Sound/button_common.mp3");

    const std::string text = button->getText();
    Sprite* pieceItem = m_sceneItems[4];
    if (text.compare(0, 5, "color") != 0) {
        if (!pieceItem->setTexture(text)) log("KinittingScene: no pattern picture %s", text.c_str());
        log("bt->getTag() : %d", button->getTag());
        // Retaining before the old button is released matters when the same button is pressed
        // twice, as old and new are then one object. The old one's shrinking to 0.3 also comes
        // first, so the pressed button ends at 0.4.
        button->retain();
        if (s_selectedPattern) {
            if (auto* old = dynamic_cast<Node*>(s_selectedPattern)) old->setScale(0.3f);
            s_selectedPattern->release();
        }
        s_selectedPattern = button;
        button->setScale(0.4f);
    } else {
        const int index = button->getTag();
        // Guards the colour table and the list file name. A bad tag returns before restartPiece,
        // so the piece goes on undisturbed.
        if (index < 0 || index >= 6) {
            log("KinittingScene: no yarn colour %d", index);
            return;
        }
        m_colorIndex = index;
        // Pressing the current colour again keeps the pattern list and just restarts the piece.
        if (m_colorIndex != m_appliedColor) {
            removeChildByTag(kPatternListTag, true);
            const std::string path = patternListPath(m_colorIndex);
            const Vec2 offset = kids::KSVisibleRect::getDesignOffset();
            m_patternList = addList(path, 384, offset.y + 75, kPatternListTag);
            const Value list = Plist::readFile(path);
            // No pattern of the new list has been picked yet, so the piece takes its first
            // picture: a prefix of "a/b_" gives "a/b_1.png".
            const std::string first = list.isDict() ? list.asDict().get("imagenormal").asString() + "1.png" : "";
            if (first.empty() || !pieceItem->setTexture(first))
                log("KinittingScene: no first pattern picture in %s", path.c_str());
        }
        log("m_colorIndex : %d", m_colorIndex);
    }
    restartPiece();
}

// The piece starts again from the top. It advances only while knitting: it waits for the
// finger unless another finger is knitting right now.
void KinittingScene::restartPiece() {
    Sprite* pieceItem = m_sceneItems[4];
    // Lifts a pause left by pauseWork, so that whether the new slide runs depends on m_knitting
    // alone, at the end of this method.
    pieceItem->resumeSchedulerAndActions();
    pieceItem->stopAllActions();
    kids::KSVisibleRect::setPosition(pieceItem, 384, 750, kids::BorderNone, kids::BorderNone);
    pieceItem->runAction(Sequence::create({MoveBy::create(kKnitTime, Vec2(0, -kKnitLength)),
                                           CallFuncN::create([this](Node* n) { CompeleteKinit(n); })}));
    if (!m_knitting) pieceItem->pauseSchedulerAndActions();
}

// --- the finish ------------------------------------------------------------------------------

void KinittingScene::CompeleteKinit(Node* piece) {
    setListsEnabled(false);
    // Makes handsUpdate ignore the finger, which would otherwise pause the piece in the middle of
    // its flight. It stays set until CompeleteKinit2.
    m_knitDone = true;
    // Noted before the basket starts to move, since both the basket's way back and the piece's
    // flight end here. Without a basket picture the design offset is added by hand.
    const Vec2 basketAt = m_kinitBan ? m_kinitBan->getPosition()
                                     : Vec2(984 + kids::KSVisibleRect::getDesignOffset().x,
                                            350 + kids::KSVisibleRect::getDesignOffset().y);

    if (ParticleSystem* burst = ParticleSystem::create("Particle/S3_VTBABYFW1.plist")) {
        kids::KSVisibleRect::setPosition(burst, 384, m_visibleSize.height / 2 - 100, kids::BorderNone, kids::BorderNone);
        burst->setAutoRemoveOnFinish(true);
        addChild(burst, 200);
    }
    sound()->playEffectWithName("Sound/knit_yeah.mp3");

    if (ParticleSystem* shine = ParticleSystem::create("Particle/shine_kintwear.plist")) {
        kids::KSVisibleRect::setPosition(shine, piece->getPositionX(), piece->getPositionY(), kids::BorderNone,
                                         kids::BorderNone);
        addChild(shine, 200);
        // The burst above removes itself when it ends; the shine is taken away by this action
        // after two seconds.
        shine->runAction(Sequence::create({DelayTime::create(2.0f), CallFuncN::create([this](Node* n) { PlistplayoverAndRemove(n); })}));
    }

    if (m_kinitBan)
        m_kinitBan->runAction(Sequence::create({DelayTime::create(2.0f), MoveTo::create(1.0f, piece->getPosition()),
                                                MoveTo::create(1.0f, basketAt)}));
    // Timed with the basket: it waits 2 s and reaches the piece at 3 s, then both travel to the
    // basket's place together and arrive at 4 s.
    piece->runAction(Sequence::create({DelayTime::create(3.0f), CallFunc::create([this] { MusicOn(); }),
                                       MoveTo::create(1.0f, basketAt),
                                       CallFuncN::create([this](Node* n) { CompeleteKinit2(n); })}));
}

// Arms the once-only block in handsUpdate for the next finish. The piece stays at the basket until
// a choice in a list calls restartPiece.
void KinittingScene::CompeleteKinit2(Node*) {
    m_pauseOnDone = true;
    m_knitDone = false;
    setListsEnabled(true);
}

void KinittingScene::PlistplayoverAndRemove(Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
}

void KinittingScene::MusicOn() { sound()->playEffectWithName("Sound/knit_down.mp3"); }

// --- buttons and the drop-down ---------------------------------------------------------------

void KinittingScene::backCallback(Ref* sender) {
    auto* button = dynamic_cast<kids::KSButton*>(sender);
    if (!button) return;
    switch (button->getUserCode()) {
    case kBack: {
        // Straight back to the leisure room, without the loading scene.
        if (Scene* room = LeisureScene::scene(kLeisureRoom))
            Director::instance().replaceScene(TransitionFade::create(0.5f, room, Color3B(255, 255, 255)));
        else log("KinittingScene: the leisure room cannot be built; staying here");
        // A break leads to the click sound after the switch; the settings button and unknown codes
        // return before it.
        break;
    }
    case kSetting:
        m_dropDown.toggle();
        return;
    case kHome:
        LoadScene::goTo(TWPopLayer::getHomeName(), kTypeChartboost);
        break;
    case kMusic: {
        // switchAudio returns the new state, from which the picture is chosen, as init does with
        // m_audioOn.
        const bool on = sound()->switchAudio();
        if (Sprite* picture = Sprite::create(on ? kMusicOn : kMusicOff)) m_musicButton->setNormalImage(picture);
        break;
    }
    case kMap:
        mapButtonWithIndex(6, 4);
        break;
    default: return;
    }
    sound()->playEffectWithName("Sound/button_common.mp3");
}

// Called by the 0.1 s timer from init. This and the methods below pass straight on to m_dropDown,
// which does the work of opening and closing.
void KinittingScene::CloseSetting(float) { m_dropDown.tick(); }
void KinittingScene::CloseSettingnow() { m_dropDown.closeNow(); }
void KinittingScene::SetMenuIsEnable() { m_dropDown.setMenuIsEnable(); }
void KinittingScene::SetButtonIsPut() { m_dropDown.setButtonIsPut(); }
void KinittingScene::UI_visibleTrue(Node* node) { m_dropDown.visibleTrue(node); }
void KinittingScene::UI_visibleFalse(Node* node) { m_dropDown.visibleFalse(node); }
