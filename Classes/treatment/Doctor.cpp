/*
 * Runs one treatment scene: it builds a scrolling strip of tool icons from a property list, lets
 * the player drag a tool onto its target and rewards each finished tool. A press on an icon
 * creates the tool's layer, and later touches are passed to that layer until the finger lifts. One
 * index ties a tool's icon, dragged sprite, key and voice-over together. The tool reports back
 * through backFromPopLayer and completeTool, either of which may come after touch routing has
 * ended. A single touch flag blocks input during the entrance and the reward animation. The
 * fold-out settings menu keeps its state in statics.
 */
#include "treatment/Doctor.h"

#include <cstdio>
#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Parse.h"
#include "engine/data/Plist.h"
#include "engine/data/UserDefaults.h"
#include "engine/director/Director.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/ads/BannerAds.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ScrollView.h"
#include "engine/widgets/WidgetWindow.h"
#include "kids/KSButton.h"
#include "kids/KSCreate.h"
#include "kids/KSMenu.h"
#include "kids/KSRectSprite.h"
#include "kids/KSSprite.h"
#include "kids/KSVisibleRect.h"
#include "kids/Singleton.h"
#include "kids/SoundPlayer.h"
#include "services/AdsAction.h"
#include "services/AdsHelper.h"
#include "shell/LoadScene.h"
#include "treatment/Role.h"
#include "treatment/ToolsSets.h"

using namespace engine;

// True while the settings buttons are folded away. It turns false only when the unfolding has
// played out, and true again as the first step of folding.
bool Doctor::s_buttonIsPut = true;
// Counts CloseSetting calls, which come every 0.1 s, while the settings menu stands open.
int Doctor::s_closeSettingTicks = 0;
// Set when a tool is picked and cleared by the first moveInRect. While it is still set,
// touchEndInRect treats the release as an ordinary one outside the target.
bool Doctor::s_noMoveInRectYet = false;
// Optional lookup that findTool asks before the built-in table. When it is null, or returns null
// for a key, the built-in table decides.
Doctor::ToolLookup Doctor::s_toolLookup = nullptr;

namespace {

SoundPlayer* sound() { return Singleton<SoundPlayer>::getInstance(); }

// Button codes.
enum ButtonCode { kSetting = 0, kHome = 1, kMusic = 3, kNext = 4, kBack = 5, kMap = 7 };

const char* kMusicOn = "Image/EAR-UI/music1.png";
constexpr float kStripHeight = 300;
// The banner under the strip, when its picture cannot be loaded: the pack's size.
const engine::Size kBannerSize(1280, 1200);
const char* kMusicOff = "Image/EAR-UI/music1_off.png";

// The squash every pressed button and every picked icon plays.
ActionInterval* squash() {
    // All three steps scale to absolute values and the last is 1, so a squash started while
    // another is running still ends at the normal size.
    return Sequence::create({ScaleTo::create(0.1f, 1.08f, 0.9f), ScaleTo::create(0.1f, 0.9f, 1.08f),
                             ScaleTo::create(0.1f, 1, 1)});
}

// A touch sprite from `file`; a picture that cannot be loaded gives an empty
// sprite of a plain size, so the strip keeps one icon per tool.
template <class T>
T* touchSprite(const std::string& file, bool follow) {
    if (T* sprite = T::create(file.c_str(), follow)) return sprite;
    log("Doctor: cannot load %s, an empty sprite stands in", file.c_str());
    auto* sprite = new T(follow);
    sprite->init();
    sprite->setContentSize(Size(140, 140));
    sprite->autorelease();
    return sprite;
}

// Returns a hidden button whose user code selects the action in btnCallback. Next and back get
// their own places at height 162; every other code shares the point 716, 262, so home, map and
// music start underneath the setting button and fan out from there.
kids::KSButton* makeButton(const char* picture, int code, Doctor* target) {
    Sprite* normal = Sprite::createOrStandIn(picture, Size(100, 100));
    kids::KSButton* button = kids::KSButton::create(normal, nullptr, target, &Doctor::btnCallback);
    if (!button) return nullptr;
    button->setButtonAction(squash(), Vec2(0.5f, 0.5f));
    button->setUserCode(code);
    button->setVisible(false);
    kids::KSVisibleRect::setPosition(button, code == kNext ? 52 : 716, (code == kNext || code == kBack) ? 162 : 262,
                                     kids::BorderRight, kids::BorderTop);
    return button;
}

} // namespace

// --- construction ----------------------------------------------------------------------------

Scene* Doctor::scene(const std::string& configFile) {
    Scene* scene = kids::sceneWith(create(configFile.c_str()));
    if (scene) scene->setTag(kSceneTag);
    return scene;
}

Doctor* Doctor::create(const char* configFile) { return kids::createAndInit<Doctor>(configFile); }

// Clears "appOut" so that a flag left over from before this scene does not make returnAppSch
// release a tool here. A null configFile is kept as an empty string in m_configFile.
Doctor::Doctor(const char* configFile) : TWPopLayer(configFile, false, 0), m_configFile(configFile ? configFile : "") {
    UserDefaults::instance().setBoolForKey("appOut", false);
    sound()->stopAllEffect();
    s_closeSettingTicks = 0;
}

Doctor::~Doctor() {
    m_trigger = nullptr;
    m_tool = nullptr;
    m_toolNode = nullptr;
    TextureCache::instance().removeUnusedTextures();
}

// The order matters: buildStrip needs the visible size, and buildTools needs both the strip and
// the configuration. An unreadable configuration or a missing patient is only logged, so the scene
// still opens, and code that uses m_role has to allow for null.
bool Doctor::init() {
    engine::BannerAds::setVisible(true);
    if (!TWPopLayer::init()) return false;
    srand48(Clock::nowSeconds());

    m_visiblesize = Director::instance().getVisibleSize();
    buildStrip();

    m_config = Plist::readFile(m_configFile);
    if (!m_config.isDict()) log("Doctor: cannot read the configuration %s", m_configFile.c_str());
    m_toolConfigs.clear();

    const std::string name = getRoleKey();
    char path[256];
    // The role key is used twice, as folder and as file name: a key "abc" gives
    // "Character/abc/abc".
    std::snprintf(path, sizeof path, "Character/%s/%s", name.c_str(), name.c_str());
    m_role = Role::create(path, pointFromString(m_config["CentrePoint"].asString(), m_configFile, "CentrePoint"), name.c_str());
    if (m_role) {
        addChild(m_role->getlayer(), 2);
        m_role->playNormalAnimation(0, 1, -1);
    } else {
        log("Doctor: no patient for %s", path);
    }

    buildTools();
    buildControls();

    schedule(&Doctor::DocRolePlayAmture, 3.0f);
    schedule(&Doctor::CloseSetting, 0.1f);
    return true;
}

// Builds the banner, the widget window on it and the scroll view inside that window. Positions of
// the strip are therefore in the banner's space, which delayCall has to convert before it can
// place the hand on the scene layer.
void Doctor::buildStrip() {
    const float W = m_visiblesize.width, H = m_visiblesize.height;
    char ban[64];
    // The picture number is one more than the scene index: index 0 loads bg03_1_ban.png.
    std::snprintf(ban, sizeof ban, "Image/Bg/S3/bg03_%d_ban.png", getSceneIndex() + 1);
    // The strip stands on the banner: a banner that cannot be loaded keeps its height.
    m_bgBan = Sprite::createOrStandIn(ban, kBannerSize);
    kids::KSVisibleRect::setPosition(m_bgBan, 384, 518, kids::BorderNone, kids::BorderNone);
    addChild(m_bgBan, 5);

    m_widgetWindow = WidgetWindow::create();
    m_widgetWindow->setMultiTouchEnabled(true);
    m_bgBan->addChild(m_widgetWindow, 8);

    const float banHeight = m_bgBan->getContentSize().height;
    m_toolStrip = ScrollView::create(Size(W, kStripHeight));
    m_toolStrip->setOnScrollingListener([this](ScrollView*) { onScrolling(); });
    kids::KSVisibleRect::setPosition(m_toolStrip, W * 0.5f, 50 + (banHeight - H) * 0.5f, kids::BorderNone,
                                     kids::BorderNone);
    // The strip lives in the banner's space, and the banner already stands in the
    // centred design area: across, the strip is centred on the screen, not moved by
    // the design offset a second time.
    m_toolStrip->setPositionX(m_bgBan->convertToNodeSpace(Vec2(W * 0.5f, 0)).x);
    m_toolStrip->setDirection(ScrollDirection::Horizontal);
    m_widgetWindow->addChild(m_toolStrip);
    // The container is twice as wide as the view, which gives one screen width of scrolling. On a
    // visible size of 768 x 1024 it measures 1536 x 204.8, and the offset set below is 300 - 204.8
    // = 95.2 upwards.
    m_toolStrip->setContainerSize(Size(2 * W, H / 5));
    // The container, lower than the view, rides at the view's top, so the icons
    // that hang from its top edge stand on the banner's band; they slide in from
    // the strip's right end.
    m_toolStrip->setContentOffset(Vec2(m_toolStrip->getMinOffset().x, kStripHeight - H / 5));
    m_toolStrip->setContentOffsetEaseIn(m_toolStrip->getMaxOffset(), 2.0f, 1.0f);
}

void Doctor::buildTools() {
    const ValueArray& names = m_config["ToolNames"].asArray();
    const int n = static_cast<int>(names.size());
    m_toolCount = n;
    m_toolsToFinish = n;
    log("init all the tools of this scene , %d tools have been find.", n);
    Node* container = m_toolStrip->getContainer();
    const Size c = m_toolStrip->getContainerSize();
    const std::string iconImg = m_config["IconImg"].asString();
    const Vec2 offset = kids::KSVisibleRect::getDesignOffset();

    for (int i = 0; i < n; ++i) {
        const std::string key = names[i].asString();
        log("%d . %s", i, key.c_str());
        m_toolNames.push_back(key);
        const Value& entry = m_config[key];
        m_toolConfigs.push_back(entry);

        kids::KSSprite* icon = touchSprite<kids::KSSprite>(iconImg, false);
        icon->setAnchorPoint(Vec2(0, 0.5f));
        const Size is = icon->getContentSize();
        container->addChild(icon, 20);
        // Icons stand a sixth of the container apart, so three fit on a screen and six fill the
        // strip. With a 1536 wide container and 140 wide icons, x is 70, 326, 582 and so on up to
        // 1350.
        kids::KSVisibleRect::setPosition(icon, i * c.width / 6 + is.width * 0.5f, c.height - is.height * 0.5f,
                                         kids::BorderAbsoluteX, kids::BorderBottom);
        icon->setCallback(this);
        icon->setTag(ToolIcon);
        m_iconSprites.push_back(icon);
        m_voiceoverPending.push_back(true);
        m_voiceovers.push_back(entry["voiceoverFile"].asString());

        const std::string iconPicture = entry["iconImg"].asString();
        if (Sprite* picture = Sprite::create(iconPicture)) {
            float y = is.height * 0.5f;
            // This one picture sits 15 units lower than the centre of its icon.
            if (iconPicture == "Image/MainGame/bg03_4/milk/icon_mlik.png") y -= 15;
            picture->setPosition(is.width * 0.5f, y);
            picture->setTag(ToolIconImage);
            icon->addChild(picture);
        } else {
            log("Doctor: no icon picture for %s", key.c_str());
        }

        kids::KSRectSprite* tool = touchSprite<kids::KSRectSprite>(entry["img"].asString(), true);
        tool->setCallback(this);
        tool->m_rectCallback = this;
        // onSpriteClickDown casts this pointer straight back to KSRectSprite, so an icon tagged
        // ToolIcon must always carry its drag sprite here.
        icon->setUserData(tool);
        tool->setUserCode(i);
        addChild(tool, 30);
        tool->setVisible(false);
        m_toolSprites.push_back(tool);
        tool->setRespondAnchorPoint(pointFromString(entry["responsePoint"].asString(), m_configFile, key + "/responsePoint"));
        const ValueArray& rects = entry["responseRects"].asArray();
        for (std::size_t k = 0; k < rects.size(); ++k) {
            const std::string text = rects[k].asString();
            log("rect[%d] = %s", static_cast<int>(k), text.c_str());
            Rect rect = rectFromString(text, m_configFile, key + "/responseRects");
            // An entry that comes out as an empty rectangle is left out, so it does not become a
            // target at the origin.
            if (rect == Rect()) continue;
            // The configured rectangles are in design coordinates; the design offset moves them to
            // where the centred design area really stands.
            rect.origin = rect.origin + offset;
            tool->addRect(rect, Vec2(0, 0));
        }

        // A tool's setUp receives only the Doctor, so the index and sprite of the entry being
        // built have to be in these members before SetUpTool runs.
        m_setupIndex = i;
        m_setupSprite = tool;
        SetUpTool(key.c_str());
    }
}

void Doctor::buildControls() {
    m_settingButton = makeButton("Image/EAR-UI/setting.png", kSetting, this);
    m_nextButton = makeButton("Image/EAR-UI/next.png", kNext, this);
    m_backButton = makeButton("Image/EAR-UI/back.png", kBack, this);
    m_homeButton = makeButton("Image/EAR-UI/home.png", kHome, this);
    m_mapButton = makeButton("Image/EAR-UI/map.png", kMap, this);
    m_musicButton = makeButton(sound()->m_audioOn ? kMusicOn : kMusicOff, kMusic, this);
    // Only the picture is scaled, not the button. The squash and the final pulse act on the
    // button's own scale and end at 1, so the picture keeps its 0.9.
    if (m_settingButton && m_settingButton->getNormalImage()) m_settingButton->getNormalImage()->setScale(0.9f);

    std::vector<MenuItem*> items;
    for (kids::KSButton* b : {m_nextButton, m_backButton, m_musicButton, m_mapButton, m_homeButton, m_settingButton})
        if (b) items.push_back(b);
    kids::KSMenu* menu = kids::KSMenu::createWithArray(items);
    menu->setPosition(0, 0);
    addChild(menu, 10, kMenuTag);
    setTouchEnabled(true);
}

// --- scene life ------------------------------------------------------------------------------

void Doctor::onEnter() { TWPopLayer::onEnter(); }

void Doctor::onEnterTransitionDidFinish() {
    TWPopLayer::onEnterTransitionDidFinish();
    const int n = m_toolCount < 0 ? 0 : m_toolCount;
    schedule(&Doctor::SceneIn, 0.3f, static_cast<unsigned>(n));
    sound()->playEffectWithName("Sound/warn.mp3");
}

// Counts up once per tool, and the call after the last one starts delayCall, so it has to be
// called one time more than there are tools. With three tools, calls 1 to 3 raise the count to 3
// and the fourth schedules delayCall.
void Doctor::SceneIn(float) {
    if (m_sceneInCount < m_toolCount) {
        ++m_sceneInCount;
    } else if (m_sceneInCount == m_toolCount) {
        scheduleOnce(&Doctor::delayCall, 0.2f);
    }
}

// Ends the entrance: shows the hint hand, fades in three buttons and opens the scene to touches.
// Home, map and music stay hidden until the settings menu unfolds. The polling for a return to the
// app also starts only here.
void Doctor::delayCall(float) {
    if (Sprite* hand = Sprite::create("Image/EAR-UI/ui_hand_lead.png")) {
        // The strip's position is in the banner's space; the hand goes on the scene
        // layer, its finger under the icon row, and sweeps along the strip.
        const Vec2 strip = convertToNodeSpace(m_toolStrip->getParent()->convertToWorldSpace(m_toolStrip->getPosition()));
        hand->setPosition(strip.x - 300, strip.y);
        addChild(hand, 100);
        hand->runAction(Sequence::create({MoveBy::create(1, Vec2(600, 0)), MoveBy::create(1, Vec2(-600, 0)),
                                          Hide::create()}));
    }
    for (kids::KSButton* b : {m_nextButton, m_settingButton, m_backButton}) {
        if (!b) continue;
        b->setVisible(true);
        b->setOpacity(0);
        b->runAction(FadeIn::create(0.5f));
    }
    m_touchEnabled = true;
    schedule(&Doctor::returnAppSch, 0.1f);
}

// The settings flag and its counter are static and outlive this scene. Without the reset, a scene
// left with the menu open would make the next one believe its own buttons are unfolded.
void Doctor::onExit() {
    TWPopLayer::onExit();
    Director::instance().setAnimationInterval(1.0 / 60);
    s_buttonIsPut = true;
    s_closeSettingTicks = 0;
    if (m_role) {
        m_role->removeFromParentAndCleanup(true);
        m_role = nullptr;
    }
    sound()->stopAllEffect();
}

// Removes the node stored as the user object of the given node, not the given node itself. Does
// nothing when there is no user object or it is not a Node.
void Doctor::removeSelf(Node* node) {
    if (!node) return;
    if (auto* object = dynamic_cast<Node*>(node->getUserObject())) object->removeFromParentAndCleanup(true);
}

// The state is also written to the user defaults, because returnAppSch reads it from there to
// decide whether a tool was being dragged.
void Doctor::ChangeState(State state) {
    m_state = state;
    UserDefaults::instance().setIntegerForKey("DoctorState", state);
}

// --- the active tool -------------------------------------------------------------------------

void Doctor::setTrigger(Trigger* trigger) {
    // Passing null only ends the routing of touches. m_tool and m_toolNode stay as they are, so a
    // tool still at work can be reached through liveTool; they are replaced when a new tool is
    // set.
    m_trigger = trigger;
    if (!trigger) return;
    dropToolReference();
    m_tool = trigger;
    m_toolNode = trigger->getThisNode();
}

void Doctor::dropToolReference() {
    if (m_toolNode) {
        // The scene may notice the tool gone from inside one of the tool's own
        // calls: let it go at the end of the frame, not under its feet.
        m_toolNode->retain();
        m_toolNode->autorelease();
    }
    m_toolNode = nullptr;
    m_tool = nullptr;
}

// Returns the last tool set, as long as its node is still a direct child of the Doctor. Otherwise
// the references are dropped and the result is null. Several callers ignore the result and call it
// just for that clean-up after a tool has run.
Trigger* Doctor::liveTool() {
    if (m_toolNode && m_toolNode->getParent() != this) dropToolReference();
    return m_tool;
}

Trigger* Doctor::activeTool() {
    // A tool that took its layer out of the scene hears nothing more.
    if (m_trigger && liveTool() != m_trigger) m_trigger = nullptr;
    // m_trigger is the tool that gets touches, while m_tool lasts as long as the tool's layer
    // does. Since a call into a tool can remove its layer, ask again after such a call and do not
    // reuse the old pointer.
    return m_trigger;
}

const ToolSet* Doctor::findTool(const std::string& key) {
    if (s_toolLookup)
        if (const ToolSet* row = s_toolLookup(key)) return row;
    return findToolSet(key);
}

// Gives an empty string while no icon has been picked, or when the last pressed sprite was not one
// of the icons and the index is -1.
std::string Doctor::currentToolKey() const {
    if (m_CurIndex < 0 || m_CurIndex >= static_cast<int>(m_toolNames.size())) return "";
    return m_toolNames[static_cast<std::size_t>(m_CurIndex)];
}

// The returned reference points into m_config, or to the shared null value when there is no
// current tool.
const Value& Doctor::currentToolConfig() const {
    const std::string key = currentToolKey();
    if (key.empty()) return Value::null();
    return m_config[key];
}

// Runs the tool's one-time preparation while the strip is being built. The key "empty" stands for
// an entry without a tool, and a failed set-up is only logged, so the icon stays on the strip in
// both cases.
void Doctor::SetUpTool(const char* key) {
    const std::string k = key ? key : "";
    if (k == "empty") {
        log("None tool");
        return;
    }
    const ToolSet* row = findTool(k);
    if (!row || !row->setUp || !row->setUp(this)) log("SetUp filed");
}

// Creates the layer of the picked tool from m_usingSprite and m_CurIndex, so both must be set
// first. It refuses to work while m_trigger is set, which is why onSpriteClickDown clears that
// before calling. When nothing can be created, m_trigger stays null and the sprite can still be
// dragged; touchEndInRect then puts it back.
void Doctor::InitTool(const char* key) {
    if (m_trigger) {
        log("m_trigger have't been set nil.");
        return;
    }
    const std::string k = key ? key : "";
    if (k == "empty") {
        log("None tool");
        return;
    }
    const ToolSet* row = findTool(k);
    if (!row || !row->create) {
        log("Init filed");
        return;
    }
    Trigger* tool = row->create(this, m_usingSprite, m_CurIndex);
    if (!tool || !tool->getThisNode()) return;
    // The node must hang directly on the Doctor: liveTool takes any other parent as a sign that
    // the tool has gone.
    addChild(tool->getThisNode(), row->zOrder);
    setTrigger(tool);
}

// --- touches ---------------------------------------------------------------------------------

int Doctor::indexOfIcon(kids::KSSprite* icon) const {
    for (std::size_t i = 0; i < m_iconSprites.size(); ++i)
        if (m_iconSprites[i] == icon) return static_cast<int>(i);
    return -1;
}

// Starts a drag. The icon stays in the strip and only its picture is hidden, while the tool sprite
// appears under the finger and takes over the touch. A finished icon only shakes. Any press that
// arrives here also folds the settings menu, even while touches are disabled.
void Doctor::onSpriteClickDown(kids::KSSprite* sprite, Touch* touch) {
    CloseSettingnow();
    // Kept for completeTool, which lets the star fly to the place of the last press the Doctor
    // received.
    m_touchLocation = touch->getLocation();
    if (!m_touchEnabled) {
        sprite->interruptTouchEvent();
        return;
    }
    if (sprite->getTag() == ToolIcon) {
        ChangeState(TouchDown);
        m_trigger = nullptr;
        sprite->runAction(squash());
        m_CurIndex = indexOfIcon(sprite);
        m_curIconSprite = sprite;
        auto* tool = static_cast<kids::KSRectSprite*>(sprite->getUserData());
        const int i = tool->getUserCode();
        const std::string key = m_toolNames[static_cast<std::size_t>(i)];
        showHelpWords(key);
        m_usingSprite = tool;
        InitTool(key.c_str());

        if (Node* picture = sprite->getChildByTag(ToolIconImage)) picture->setVisible(false);
        tool->setPosition(convertToNodeSpace(touch->getLocation()));
        if (Trigger* t = activeTool()) {
            t->touchDown(this, sprite, touch);
            liveTool();   // notices a tool that took itself away
        }
        tool->setVisible(true);
        // Passes the touch on to the tool sprite, so the same finger goes on dragging it without a
        // second press.
        sprite->handleTouchEvent(tool, touch, true);
        sound()->playEffectWithName("Sound/pick_tools.mp3");
        s_noMoveInRectYet = true;

        // Each voice-over plays only the first time its tool is picked in this scene; the key
        // "S1_b" is left out and plays none here.
        if (key != "S1_b") {
            if (m_voiceoverPending[static_cast<std::size_t>(i)])
                sound()->playEffectWithName(m_voiceovers[static_cast<std::size_t>(i)].c_str());
            m_voiceoverPending[static_cast<std::size_t>(i)] = false;
        }
    } else if (sprite->getTag() == ToolDone) {
        // The four moves add up to zero (-10 + 19 - 14 + 5), so the icon ends where it began.
        m_CurIndex = indexOfIcon(sprite);
        sprite->runAction(Sequence::create({MoveBy::create(0.1f, Vec2(-10, 0)), MoveBy::create(0.1f, Vec2(19, 0)),
                                            MoveBy::create(0.1f, Vec2(-14, 0)), MoveBy::create(0.1f, Vec2(5, 0))}));
        sound()->playEffectWithName("Sound/jump.mp3");
    }
}

void Doctor::onSpriteMove(kids::KSSprite* sprite, Touch* touch, int moveCount) {
    if (!m_touchEnabled) {
        sprite->interruptTouchEvent();
        return;
    }
    if (m_CurIndex < 0 || m_CurIndex >= static_cast<int>(m_iconSprites.size())) return;
    // completeTool changes the icon's tag, so moves that still arrive for a finished tool are not
    // passed on.
    if (m_iconSprites[static_cast<std::size_t>(m_CurIndex)]->getTag() != ToolIcon) return;
    if (Trigger* t = activeTool()) {
        t->touchMove(this, sprite, touch, moveCount);
        liveTool();   // notices a tool that took itself away
    }
}

void Doctor::moveInRect(kids::KSRectSprite* sprite, Touch* touch, const Rect& rect, int index) {
    s_noMoveInRectYet = false;
    if (Trigger* t = activeTool()) {
        t->touchMoveInRect(this, sprite, touch, rect, index);
        liveTool();   // notices a tool that took itself away
    }
}

void Doctor::releaseIconTouch(kids::KSSprite* reporter, Touch* touch) {
    // The icon handed the touch to the tool sprite and lets go of it at its next
    // move; a touch that ends without one would stay claimed by the icon.
    if (m_curIconSprite && reporter != m_curIconSprite && touch) m_curIconSprite->interruptTouchEvent(touch);
}

// Handles a release inside a target. Without an earlier moveInRect it counts as an ordinary
// release and goes to onSpriteClickUp. Otherwise the tool is told, and the drag sprite is left in
// its care if its layer is still in the scene afterwards.
void Doctor::touchEndInRect(kids::KSRectSprite* sprite, Touch* touch, const Rect& rect, int index) {
    releaseIconTouch(sprite, touch);
    if (!m_touchEnabled) {
        sprite->interruptTouchEvent();
        ChangeState(Nothing);
        return;
    }
    if (s_noMoveInRectYet) {
        onSpriteClickUp(sprite, touch);
        return;
    }
    // Kept in a local because the call below may remove the tool; comparing it with liveTool
    // afterwards shows whether it is still there.
    Trigger* tool = activeTool();
    if (tool) tool->touchEndInRect(this, sprite, touch, rect, index);
    sound()->stopLoopEffect();
    sprite->setRotation(0);
    // With no tool left to look after the sprite (an entry without a tool, or a tool
    // that gave up and removed its layer) the sprite goes back to the strip.
    if (!tool || liveTool() != tool) restoreMenuBntState(sprite->getUserCode());
    // Touch routing ends here, but m_tool is kept, so the tool can still finish through
    // backFromPopLayer.
    m_trigger = nullptr;
    m_usingSprite = nullptr;
    ChangeState(Nothing);
}

void Doctor::onSpriteClickUp(kids::KSSprite* sprite, Touch* touch) {
    releaseIconTouch(sprite, touch);
    ChangeState(Nothing);
    if (!m_touchEnabled) {
        sprite->interruptTouchEvent();
        return;
    }
    if (sprite->getTag() == ToolDone) {
        m_usingSprite = nullptr;
        return;
    }
    if (Trigger* t = activeTool()) {
        t->touchUp(this, sprite, touch);
        liveTool();   // notices a tool that took itself away
    }
    sound()->stopLoopEffect();
    // Only a KSRectSprite carries the tool index as its user code. When a plain icon reports the
    // release, nothing is put back here.
    if (auto* tool = dynamic_cast<kids::KSRectSprite*>(sprite)) restoreMenuBntState(tool->getUserCode());
    sound()->playEffectWithName("Sound/pick_down_tools.mp3");
    m_usingSprite = nullptr;
}

// Shows the picked icon's picture again and hides the drag sprite with the given index; an index
// out of range skips the sprite. The callbacks are pointed at the Doctor again, so that the next
// drag reports here even if a tool had redirected them. The position is left alone, since the next
// pick sets it.
void Doctor::restoreMenuBntState(int index) {
    if (m_curIconSprite) {
        if (Node* picture = m_curIconSprite->getChildByTag(ToolIconImage)) picture->setVisible(true);
        m_curIconSprite = nullptr;
    }
    m_usingSprite = nullptr;
    if (index >= 0 && index < static_cast<int>(m_toolSprites.size())) {
        kids::KSRectSprite* tool = m_toolSprites[static_cast<std::size_t>(index)];
        tool->setCallback(this);
        tool->m_rectCallback = this;
        tool->setVisible(false);
    }
    dismissArrow();
}

void Doctor::backFromPopLayer(int code, void* data, const Vec2& where) {
    restoreMenuBntState(m_CurIndex);
    // A tool let go inside its target carries on by itself after the scene stopped
    // routing touches to it; its own call back here is how it finishes, so it is
    // told even then, as long as its layer is still in the scene.
    Trigger* tool = activeTool();
    if (!tool) tool = liveTool();
    if (tool) {
        tool->backFromPopLayer(this, code, data, where);
        liveTool();   // notices a tool that took itself away
    }
    ChangeState(Nothing);
    m_trigger = nullptr;
}

// --- rewards ---------------------------------------------------------------------------------

void Doctor::completeTool(int index, ToolsTag tag) {
    // Touches and buttons stay blocked until star_fly_end, which the star's own sequence calls
    // after 0.5 + 1.2 + 0.1 = 1.8 s.
    m_touchEnabled = false;
    m_finishedCount += 1;
    sound()->playEffectWithName("Sound/knit_yeah.mp3");

    Sprite* star = Sprite::create("Image/MainGame/tl39.png");
    // An empty sprite takes the place of a missing picture, because the sequence that turns
    // touches on again runs on the star.
    if (!star) star = Sprite::create();
    kids::KSVisibleRect::setPosition(star, 384, 512, kids::BorderNone, kids::BorderNone);
    star->setOpacity(0);
    addChild(star, 50);
    if (ParticleSystem* burst = ParticleSystem::create("Particle/S3_Star_expolosion.plist")) {
        burst->setAutoRemoveOnFinish(true);
        kids::KSVisibleRect::setPosition(burst, 384, 512, kids::BorderNone, kids::BorderNone);
        addChild(burst, 40);
    }
    star->runAction(Sequence::create({ScaleTo::create(0.5f, 1.2f), MoveTo::create(1.2f, m_touchLocation)}));
    // Runs alongside the flight: after the same 0.5 s wait, three jumps of 0.4 s fill exactly the
    // 1.2 s of the move.
    star->runAction(Sequence::create(
        {DelayTime::create(0.5f),
         Repeat::create(Sequence::create({JumpBy::create(0.4f, Vec2(0, 0), 120, 1), CallFunc::create([] {
                                              sound()->playEffectWithName("Sound/jump.mp3");
                                          })}),
                        3)}));
    // Carries the index to star_fly_end as a user code. The lambda holds a counted reference, so
    // the node lives as long as the action that needs it.
    RefPtr<Node> carrier(Node::create());
    carrier->setUserCode(index);
    star->runAction(Sequence::create({FadeIn::create(0.5f), ScaleTo::create(1.2f, 0.2f), FadeOut::create(0.1f),
                                      CallFunc::create([this, carrier] { star_fly_end(carrier.get()); })}));

    if (ParticleSystem* trail = ParticleSystem::create("Particle/S1_Star.plist")) {
        trail->setPosition(star->getPosition());
        addChild(trail, 19, kStarParticleTag);
        trail->runAction(Sequence::create({DelayTime::create(0.5f), JumpBy::create(1.2f, Vec2(0, 0), 120, 3)}));
        trail->runAction(Sequence::create({ScaleTo::create(0.5f, 1.2f), MoveTo::create(1.2f, m_touchLocation)}));
    }

    if (index >= 0 && index < static_cast<int>(m_iconSprites.size())) {
        // With the new tag the icon no longer starts a drag, and without rectangles its sprite has
        // no target left.
        m_iconSprites[static_cast<std::size_t>(index)]->setTag(tag);
        m_toolSprites[static_cast<std::size_t>(index)]->removeAllRect();
    }

    // The equality makes the finale start once, at the moment the last tool is counted.
    if (m_finishedCount == m_toolsToFinish) {
        if (ParticleSystem* confetti = ParticleSystem::create("Particle/S3_VTBABYFN1.plist")) {
            kids::KSVisibleRect::setPosition(confetti, 384, 0, kids::BorderRight, kids::BorderTop);
            addChild(confetti, 120);
        }
        sound()->playEffectWithName("Sound/goobjob.mp3");
        sound()->playLoopEffectWithEffectName("Sound/happy01.mp3");
        schedule(&Doctor::schedule_DocFireWork, 1.0f);
        if (m_settingButton)
            m_settingButton->runAction(
                RepeatForever::create(Sequence::create({ScaleTo::create(0.5f, 0.8f), ScaleTo::create(0.5f, 1)})));
    }
    m_trigger = nullptr;
}

// Ends the reward that completeTool began: the scene bounces, the icon gets its small star, the
// trail is removed and touches are allowed again. A null carrier or an index out of range only
// leaves out the star on the icon.
void Doctor::star_fly_end(Node* carrier) {
    runAction(Sequence::create({ScaleTo::create(0.08f, 1.13f), ScaleTo::create(0.08f, 1), ScaleTo::create(0.08f, 1.1f),
                                ScaleTo::create(0.07f, 1)}));
    const int index = carrier ? carrier->getUserCode() : -1;
    if (index >= 0 && index < static_cast<int>(m_iconSprites.size())) {
        if (Sprite* check = Sprite::create("Image/MainGame/tl39.png")) {
            check->setScale(0.1f);
            check->setOpacity(0);
            check->setPosition(98, 36);
            m_iconSprites[static_cast<std::size_t>(index)]->addChild(check, 10);
            check->runAction(Spawn::create({FadeIn::create(0.5f), ScaleTo::create(0.5f, 0.2f)}));
        }
    }
    if (Node* trail = getChildByTag(kStarParticleTag)) {
        if (auto* particles = dynamic_cast<ParticleSystem*>(trail)) particles->stopSystem();
        trail->removeFromParentAndCleanup(true);
    }
    m_touchEnabled = true;
}

void Doctor::schedule_DocFireWork(float) {
    ParticleSystem* firework = ParticleSystem::create("Particle/firework.plist");
    if (!firework) return;
    firework->setRotation(-90);
    firework->setAutoRemoveOnFinish(true);
    const long r1 = lrand48();
    const long r2 = lrand48();
    // The remainders spread the fireworks over the 768 x 1024 design area: x from 0 to 767, y from
    // 0 to 1023. The generator is seeded in init.
    kids::KSVisibleRect::setPosition(firework, static_cast<float>(r1 % 768), static_cast<float>(r2 % 1024),
                                     kids::BorderNone, kids::BorderNone);
    addChild(firework, 20);
}

// Called every 3 s. While m_rolePending is set, states 2 to 4 start their movement again on each
// call; state 1 clears the flag and so plays "no" once. Any other state leaves the flag set and
// plays nothing.
void Doctor::DocRolePlayAmture(float) {
    if (!m_rolePending || !m_role || !m_role->m_armature) return;
    const char* movement = nullptr;
    switch (m_roleState) {
    case 1: movement = "no"; break;
    case 2: movement = "smile"; break;
    case 3: movement = "cry"; break;
    case 4: movement = "play"; break;
    default: return;
    }
    m_role->m_armature->getAnimation()->play(movement, ArmatureAnimation::kOwn, ArmatureAnimation::kOwn,
                                             ArmatureAnimation::kOwn, ArmatureAnimation::kOwnEasing);
    if (m_roleState == 1) m_rolePending = false;
}

// --- strip, help, background -----------------------------------------------------------------

void Doctor::onScrolling() {
    // Keeps the offset between minus one screen width and 0, the range of a container two screens
    // wide. At a width of 768, an offset of 12 goes back to the left end and -800 to the right
    // end. The cast drops fractions, so an overshoot of less than one unit is let through.
    const int x = static_cast<int>(m_toolStrip->getContentOffset().x);
    if (x > 0) m_toolStrip->setContentOffsetToLeft();
    else if (x < -m_visiblesize.width) m_toolStrip->setContentOffsetToRight();
}

void Doctor::showHelpWords(const std::string& key) {
    const ToolSet* row = findTool(key);
    if (!row || !row->helpImage || !*row->helpImage) return;
    if (m_helpWords) {
        // Stopping the actions first keeps the old picture's closing callback from running, so
        // only one help picture is ever tracked and shown.
        m_helpWords->stopAllActions();
        m_helpWords->removeFromParentAndCleanup(true);
        m_helpWords = nullptr;
    }
    NineSliceSprite* words = NineSliceSprite::create(row->helpImage);
    if (!words) {
        log("Doctor: cannot load help words %s", row->helpImage);
        return;
    }
    const float w = words->getContentSize().width;
    words->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The picture starts just outside the right edge. At a width of 400 its middle is 200 beyond
    // the edge, and the move of -280 brings it to 80 inside.
    kids::KSVisibleRect::setPosition(words, -(w * 0.5f), 50 + m_visiblesize.height * 0.25f, kids::BorderRight,
                                     kids::BorderBottom);
    addChild(words, 14);
    m_helpWords = words;
    // It slides in until its middle is 80 inside the right edge (the help pictures
    // keep what they show in that part), stays 2 s and slides back out.
    words->runAction(Sequence::create({MoveBy::create(1, Vec2(-80 - w * 0.5f, 0)), DelayTime::create(2),
                                       MoveBy::create(1, Vec2(80 + w * 0.5f, 0)), CallFuncN::create([this](Node* n) {
                                           // The pointer is cleared only if it still names this
                                           // node, so a newer help picture is not forgotten by
                                           // mistake.
                                           if (m_helpWords == n) m_helpWords = nullptr;
                                           n->removeFromParentAndCleanup(true);
                                       })}));
}

// Polls the "appOut" flag every 0.1 s and clears it before acting, so one departure is handled
// once. Only a drag in progress, stored as TouchDown, needs work: the tool is told that the finger
// is up.
void Doctor::returnAppSch(float) {
    UserDefaults& defaults = UserDefaults::instance();
    if (!defaults.getBoolForKey("appOut", false)) return;
    defaults.setBoolForKey("appOut", false);
    const int state = defaults.getIntegerForKey("DoctorState", 1);
    if (state == TouchDown) {
        log("TouchDown");
        // Copied first, because the tool's touchUp can lead to restoreMenuBntState, which clears
        // m_usingSprite.
        kids::KSRectSprite* sprite = m_usingSprite;
        if (Trigger* t = activeTool()) {
            // No touch exists any more, so a tool's touchUp must cope with a null touch.
            t->touchUp(this, sprite, nullptr);
            liveTool();   // notices a tool that took itself away
        }
        // The finger that dragged the tool is gone. A tool that went away with it
        // (or an entry without a tool) leaves its sprite to be put back on the strip;
        // a tool that carries on keeps its sprite and finishes by itself.
        if (sprite && !activeTool()) {
            sprite->interruptTouchEvent();
            restoreMenuBntState(sprite->getUserCode());
            ChangeState(Nothing);
        }
    } else if (state == LocalPart) {
        log("LocalPart");
    } else if (state == Nothing) {
        log("Nothing");
    }
}

// --- controls --------------------------------------------------------------------------------

void Doctor::btnCallback(Ref* sender) {
    // All buttons are ignored during the entrance and the reward animation, the same as the tools.
    if (!m_touchEnabled) return;
    auto* button = dynamic_cast<Node*>(sender);
    if (!button) return;
    switch (button->getUserCode()) {
    case kSetting:
        if (s_buttonIsPut) unfoldSetting();
        else foldSetting();
        sound()->playEffectWithName("Sound/button_roll.mp3");
        break;
    case kHome:
        sound()->playEffectWithName("Sound/button_common.mp3");
        if (const char* home = getHomeName()) LoadScene::goTo(home, kTypeChartboost);
        break;
    case kMusic:
        switchSound(kMusicOn, kMusicOff);
        break;
    case kNext:
        sound()->playEffectWithName("Sound/button_common.mp3");
        changeToNextScene();
        break;
    case kBack:
        sound()->playEffectWithName("Sound/button_common.mp3");
        // Scene 0 has no scene before it, so back leads to the home scene there.
        if (getSceneIndex() != 0) {
            changeToPrevScene();
        } else if (const char* home = getHomeName()) {
            LoadScene::goTo(home, kTypeChartboost);
        }
        break;
    case kMap:
        sound()->playEffectWithName("Sound/button_common.mp3");
        mapButtonWithIndex(6, 2);
        break;
    default: break;
    }
}

// Flips the state rather than setting it, so calls must come in pairs; unfolding and folding each
// make two, at the start and at the end. Next and back are not affected.
void Doctor::SetMenuIsEnable() {
    m_menuEnabled = !m_menuEnabled;
    for (kids::KSButton* b : {m_settingButton, m_homeButton, m_mapButton, m_musicButton})
        if (b) b->setEnabled(m_menuEnabled);
}

// Also a flip: unfolding calls it as its last step, folding as its first.
void Doctor::SetButtonIsPut() { s_buttonIsPut = !s_buttonIsPut; }

void Doctor::UI_visibleTrue(Node* node) {
    if (!node) return;
    switch (node->getUserCode()) {
    case kMap: if (m_mapButton) m_mapButton->setVisible(true); break;
    case kHome: if (m_homeButton) m_homeButton->setVisible(true); break;
    case kMusic: if (m_musicButton) m_musicButton->setVisible(true); break;
    default: break;
    }
}

void Doctor::UI_visibleFalse(Node* node) {
    if (!node) return;
    switch (node->getUserCode()) {
    case kMap: if (m_mapButton) m_mapButton->setVisible(false); break;
    case kHome: if (m_homeButton) m_homeButton->setVisible(false); break;
    case kMusic: if (m_musicButton) m_musicButton->setVisible(false); break;
    default: break;
    }
}

// The buttons roll out one after another: home drops 100 in 0.2 s, map 200 in 0.4 s and music 300
// in 0.6 s, each hidden until its final spin. Home's sequence carries the lock and the flag for
// all of them; its extra 0.5 s wait ends at 0.7 s, when the others have stopped.
void Doctor::unfoldSetting() {
    auto visibleTrue = [this](Node* n) { UI_visibleTrue(n); };
    auto spin = [](float turn, float dy) {
        return Spawn::create({RotateBy::create(0.2f, turn), MoveBy::create(0.2f, Vec2(0, dy))});
    };
    if (m_homeButton)
        m_homeButton->runAction(Sequence::create({CallFunc::create([this] { SetMenuIsEnable(); }),
                                                  CallFuncN::create(visibleTrue), spin(360, -100),
                                                  DelayTime::create(0.5f), CallFunc::create([this] { SetMenuIsEnable(); }),
                                                  CallFunc::create([this] { SetButtonIsPut(); })}));
    if (m_mapButton)
        m_mapButton->runAction(Sequence::create({MoveBy::create(0.2f, Vec2(0, -100)), CallFuncN::create(visibleTrue),
                                                 spin(360, -100)}));
    if (m_musicButton)
        m_musicButton->runAction(Sequence::create({MoveBy::create(0.4f, Vec2(0, -200)),
                                                   CallFuncN::create(visibleTrue), spin(360, -100)}));
}

// Plays the unfolding backwards: music spins first, then map, then home, each hidden before it
// slides the rest of the way up. The moves are relative and must undo unfoldSetting exactly (100,
// 200 and 300), or the buttons drift with every use. The flag flips in the first step, so the
// automatic closing does not start a second fold on top of this one.
void Doctor::foldSetting() {
    auto visibleFalse = [this](Node* n) { UI_visibleFalse(n); };
    auto spin = [](float turn, float dy) {
        return Spawn::create({RotateBy::create(0.2f, turn), MoveBy::create(0.2f, Vec2(0, dy))});
    };
    if (m_homeButton)
        m_homeButton->runAction(Sequence::create({CallFunc::create([this] { SetButtonIsPut(); }),
                                                  CallFunc::create([this] { SetMenuIsEnable(); }),
                                                  DelayTime::create(0.4f), spin(-360, 100),
                                                  CallFuncN::create(visibleFalse), DelayTime::create(0.1f),
                                                  CallFunc::create([this] { SetMenuIsEnable(); })}));
    if (m_mapButton)
        m_mapButton->runAction(Sequence::create({DelayTime::create(0.2f), spin(-360, 100),
                                                 CallFuncN::create(visibleFalse), MoveBy::create(0.2f, Vec2(0, 100))}));
    if (m_musicButton)
        m_musicButton->runAction(Sequence::create({spin(-360, 100), CallFuncN::create(visibleFalse),
                                                   MoveBy::create(0.4f, Vec2(0, 200))}));
}

void Doctor::CloseSettingnow() {
    if (!s_buttonIsPut) foldSetting();
}

// Folds the menu when it has been open for more than 80 calls, about 8 s at 0.1 s each. Whenever
// the menu is folded the count goes back to zero, so each opening gets the full time.
void Doctor::CloseSetting(float) {
    if (s_buttonIsPut) {
        s_closeSettingTicks = 0;
        return;
    }
    s_closeSettingTicks += 1;
    if (s_closeSettingTicks > 80) {
        foldSetting();
        sound()->playEffectWithName("Sound/button_roll.mp3");
        s_closeSettingTicks = 0;
    }
}
