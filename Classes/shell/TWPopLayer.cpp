/*
 * Provides the base layer of the game's screens and, in the same class, the map menu. The
 * constructor finds the layer's row and starts its sound, and init then builds the background
 * through the virtual initBg. The map menu is made by create, which runs initTipBanner in place of
 * init and hangs items and buttons on the background armature. Taps on them end in openRow, which
 * opens the map on top of the current layer or leaves through LoadScene for other rows.
 */
#include "shell/TWPopLayer.h"

#include <cstring>

#include "engine/actions/Actions.h"
#include "engine/anim/Armature.h"
#include "engine/base/Log.h"
#include "engine/base/Parse.h"
#include "engine/data/Plist.h"
#include "engine/director/Director.h"
#include "engine/particles/ParticleFlower.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "kids/KSButton.h"
#include "kids/KSMenu.h"
#include "kids/KSSprite.h"
#include "kids/KSTouchShield.h"
#include "kids/KSVisibleRect.h"
#include "kids/Singleton.h"
#include "kids/SoundPlayer.h"
#include "kids/UnLockUtil.h"
#include "services/AdsAction.h"
#include "services/MoreGame.h"
#include "shell/BabyNameEditLayer.h"
#include "shell/GameArmature.h"
#include "shell/HomeScene.h"
#include "shell/LoadScene.h"

using namespace engine;

// Who opened the map last, written by openRow and read when the map closes; 1 makes backCallback
// refresh the home screen's music button.
int TWPopLayer::s_mapMenuOpener = 0;

namespace {
SoundPlayer* sound() { return Singleton<SoundPlayer>::getInstance(); }

enum MapButton { kMapClose = 0, kMapMore = 1, kMapHome = 2, kMapMusic = 4 };

// The baby's bath, the one row that shows the name pop-up.
constexpr int kBabyBathRow = 2;
} // namespace

// A null or unknown name returns early and leaves the layer without a row, so initBg adds nothing
// and no sound starts. LoadScene derives from this class, so these effects also happen when the
// loading scene is made for a target.
TWPopLayer::TWPopLayer(const char* name, bool swallowTouches, int actionValue)
    : kids::KSPopLayer(swallowTouches), m_actionValue(actionValue) {
    if (!name) {
        log("a normal no plist layer");
        return;
    }
    log("name : %s", name);
    int row = findSceneRow(name);
    if (row < 0) return;
    const SceneSet& set = SceneSets[row];
    const std::string key = set.key;
    m_SceneIndex = row;
    // The map plays a short effect and returns before the music call, so opening it does not ask
    // for other background music.
    if (key == "menu") {
        log("a MenuScene");
        sound()->playEffectWithName(set.music);
        return;
    }
    // Any key outside the four fixed words is a patient: "baby1" in rows 2 and 3 becomes the
    // current animal and this layer's role key.
    if (key != "empty" && key != "map" && key != "home" && key != "Show") {
        log("Role: %s has been road to this scene.", set.key);
        UnLockUtil::shareUnlockUtil()->setCurAnimal(key);
        m_roleKey = key;
    }
    sound()->playBackGroundMusic(set.music, false);
}

TWPopLayer::~TWPopLayer() {
    // m_bgBase is set only for an armature background, so a layer with a picture unloads nothing.
    if (!m_bgBase.empty()) GameArmature::unload(m_bgBase);
}

bool TWPopLayer::init() {
    if (!kids::KSPopLayer::init()) return false;
    setKeypadEnabled(true);
    // Virtual, so a subclass can replace the background; LoadScene overrides it with an empty body
    // and does not show the target's.
    initBg();
    return true;
}

void TWPopLayer::keyBackClicked() { Director::instance().end(); }

// Picks the kind of background from the row's text. One containing ".png" becomes a sprite at
// depth 0; otherwise the text is split at the comma, so "Image/Bg/S3/bg03_1/bg03_1,bg03_1" gives
// the base "Image/Bg/S3/bg03_1/bg03_1" and the armature "bg03_1", shown at depth 1. A missing
// picture or armature leaves the layer without a background but is not fatal here.
void TWPopLayer::initBg() {
    if (m_SceneIndex < 0) return;
    const std::string bg = getBgName();
    if (bg.find(".png") != std::string::npos) {
        m_bgSprite = Sprite::create(bg);
        log("getBgName() : %s", bg.c_str());
        if (m_bgSprite) {
            kids::KSVisibleRect::setPosition(m_bgSprite, 384, 512, kids::BorderNone, kids::BorderNone);
            addChild(m_bgSprite, 0);
        }
        return;
    }
    log("m_SceneIndex : %d", m_SceneIndex);
    std::size_t comma = bg.find(',');
    if (comma == std::string::npos) {
        log("background \"%s\" is neither a picture nor an armature", bg.c_str());
        return;
    }
    m_bgBase = bg.substr(0, comma);
    m_bgName = bg.substr(comma + 1);
    Armature* armature = GameArmature::load(m_bgBase, m_bgName);
    if (armature) {
        addChild(armature, 1);
        GameArmature::playFirst(armature);
        kids::KSVisibleRect::setPosition(armature, 384, 512, kids::BorderNone,
                                         kids::BorderNone);
        // Row 2 plays its armature without recording it in m_bgArmature; row 1 has a picture and
        // has already returned. initTipBanner depends on this member.
        if (m_SceneIndex != 1 && m_SceneIndex != 2) m_bgArmature = armature;
    }
    if (m_SceneIndex == kBabyBathRow) {
        // The baby's bath greets the player with the name pop-up; its dark backdrop turns grey.
        if (BabyNameEditLayer* names = BabyNameEditLayer::create()) {
            addChild(names, 50);
            names->runAction(Sequence::create({DelayTime::create(0.5f), TintTo::create(1.0f, 120, 120, 120)}));
        }
    }
}

void TWPopLayer::removeSelf(Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
}

// The end callback of the wait that TWPopLayerEnd starts on the loading overlay.
void TWPopLayer::removeObject(Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
}

void TWPopLayer::MoveIn() {
    // Slides the children in from the right, one after another.
    float delay = 0;
    for (Node* child : getChildren()) {
        // The resting place is read before the child is shifted by one layer width, since MoveTo
        // needs it as its goal.
        Vec2 p = child->getPosition();
        child->setPosition(p + Vec2(getContentSize().width, 0));
        child->runAction(Sequence::create({DelayTime::create(delay), EaseBounceOut::create(MoveTo::create(0.6f, p))}));
        delay += 0.1f;
    }
    // With three children the delays are 0, 0.1 and 0.2 s, so the last lands at 0.8 s, while
    // MoveInEnd runs at 0.3 + 0.6 = 0.9 s. With no children it still runs, after 0.6 s.
    runAction(Sequence::create({DelayTime::create(delay + 0.6f), CallFunc::create([this] { MoveInEnd(); })}));
}

// Reads the current m_SceneIndex, so the answer changes when changeToNextScene or
// changeToPrevScene moves the layer to another row.
const char* TWPopLayer::getKey1() const {
    return m_SceneIndex >= 0 ? SceneSets[m_SceneIndex].configName : "";
}

const char* TWPopLayer::getBgName() const {
    return m_SceneIndex >= 0 ? SceneSets[m_SceneIndex].background : "";
}

// Callers hand the result to LoadScene::goTo, which accepts null and refuses to move.
const char* TWPopLayer::getHomeName() {
    for (int i = 0; i < numSceneFuncs(); ++i)
        if (std::strcmp(SceneSets[i].key, "home") == 0) return SceneSets[i].configName;
    log("can't find the map plist");
    return nullptr;
}

// Null has two causes, an index outside the table or a row without a factory, and only the first
// is logged.
SceneFactory TWPopLayer::returnFunc(int index) {
    if (index < 0 || index >= numSceneFuncs()) {
        log("no Scene");
        return nullptr;
    }
    return SceneSets[index].factory;
}

int TWPopLayer::getSceneCount() { return numSceneFuncs(); }

void TWPopLayer::mapButtonWithIndex(int index, int opener) { openRow(index, opener); }

// Opens a row for the map items and for the next and previous steps. It returns false for an index
// outside the table or a move that LoadScene refuses, which tells the steppers to restore their
// row.
bool TWPopLayer::openRow(int index, int opener) {
    if (index < 0 || index >= numSceneFuncs()) {
        log("wrongIndex");
        return false;
    }
    const SceneSet& set = SceneSets[index];
    // Only the "menu" row stays in this scene and is added as a child; the others replace the
    // scene.
    if (std::strcmp(set.key, "menu") != 0) return LoadScene::goTo(set.configName, kTypeMopub);
    s_mapMenuOpener = opener;
    Node* loading = nullptr;
    if (opener == 1) {
        Armature* armature = GameArmature::load("Image/Bg/loading/loading", "loading");
        if (armature) {
            // Depth 1000 puts the overlay above the menu, which is added at 100.
            addChild(armature, 1000);
            kids::KSVisibleRect::setPosition(armature, 384, 512, kids::BorderNone, kids::BorderNone);
            GameArmature::playFirst(armature);
            // The menu drops in under the overlay: nothing is touched blind.
            if (kids::KSTouchShield* shield = kids::KSTouchShield::create()) armature->addChild(shield);
            loading = armature;
        }
    }
    if (TWPopLayer* menu = TWPopLayer::create(set.configName, opener)) addChild(menu, 100);
    if (loading)
        loading->runAction(Sequence::create({DelayTime::create(4.0f), CallFuncN::create([this](Node* n) { TWPopLayerEnd(n); })}));
    return true;
}

void TWPopLayer::TWPopLayerEnd(Node* node) {
    AdsAction* wait = AdsAction::create(nullptr, 6.0f, kTypeChartboost, false);
    wait->setEndCallback(this, &TWPopLayer::removeObject);
    node->runAction(wait);
}

// A move the loading scene refuses (a row whose scene is not part of the game) leaves
// the layer on its own row, so that the next back or next starts from where it is.
void TWPopLayer::changeToNextScene() {
    const int from = m_SceneIndex;
    // Wraps from row 9 to row 0. From row 8 the next is row 9, whose configuration name is found
    // first at row 6, so LoadScene builds the map scene.
    m_SceneIndex = m_SceneIndex + 1 >= numSceneFuncs() ? 0 : m_SceneIndex + 1;
    if (!openRow(m_SceneIndex, 2)) m_SceneIndex = from;
}

void TWPopLayer::changeToPrevScene() {
    const int from = m_SceneIndex;
    // Wraps from row 0 to row 9, which leads to the map scene in the same way.
    m_SceneIndex = m_SceneIndex - 1 < 0 ? numSceneFuncs() - 1 : m_SceneIndex - 1;
    if (!openRow(m_SceneIndex, 2)) m_SceneIndex = from;
}

void TWPopLayer::switchSound(const char* onPicture, const char* offPicture) {
    // Played before the switch, so the tap is requested under the old sound setting; the picture
    // then follows the state that switchAudio returns.
    sound()->playEffectWithName("Sound/button_common.mp3");
    const bool on = sound()->switchAudio();
    if (m_musicButton)
        if (auto* picture = dynamic_cast<Sprite*>(m_musicButton->getNormalImage()))
            picture->setTexture(std::string(on ? onPicture : offPicture));
}

void TWPopLayer::onSpriteClickDown(kids::KSSprite* sprite, Touch*) {
    int tag = sprite->getTag();
    // Tags 0 to 4 are map items, which initTipBanner leaves at opacity 0, so pressing one makes it
    // visible.
    if (tag >= 0 && tag <= 4) {
        sprite->setOpacity(120);
        ParticleFlower* flower = ParticleFlower::create();
        if (flower) {
            flower->setSpeed(80);
            flower->setTexture(std::string("Image/Bg/S2/S3_DressCel.png"));
            flower->setAutoRemoveOnFinish(true);
            flower->setPosition(Vec2(sprite->getContentSize().width / 2, sprite->getContentSize().height / 2));
            sprite->addChild(flower);
        }
    }
    // Darkened while pressed; the colour it had is put back on release.
    Color3B c = sprite->getColor();
    // Keyed by sprite, so several can be held at once; onSpriteClickUp takes the entry out again.
    // Halving is whole-number division, so 255 becomes 127.
    m_pressedColors[sprite] = c;
    sprite->setColor(Color3B(c.r / 2, c.g / 2, c.b / 2));
    sound()->playEffectWithName("Sound/numb.mp3");
}

void TWPopLayer::onSpriteClickUp(kids::KSSprite* sprite, Touch*) {
    // Opening a row can replace the scene that holds the sprite, and its colour is still set after
    // that call.
    RefPtr<kids::KSSprite> keep(sprite);
    int tag = sprite->getTag();
    if (tag >= 0 && tag <= 4) {
        sprite->setOpacity(0);
        ParticleSystem* burst = ParticleSystem::create("Image/Bg/S2/menu_particle.plist");
        if (burst) {
            burst->setLife(1.0f);
            burst->setAutoRemoveOnFinish(true);
            burst->setPosition(Vec2(sprite->getContentSize().width / 2, sprite->getContentSize().height / 2));
            sprite->addChild(burst);
        }
    }
    // The tag serves as the row number, so the item with tag 2 opens row 2. Opener 2 means no
    // loading overlay and no refresh of the home screen.
    mapButtonWithIndex(tag, 2);
    auto it = m_pressedColors.find(sprite);
    if (it != m_pressedColors.end()) {
        sprite->setColor(it->second);
        m_pressedColors.erase(it);
    }
    sound()->playEffectWithName("Sound/button_common.mp3");
}

// --- the map menu --------------------------------------------------------------------------

Scene* TWPopLayer::scene(const std::string& name) {
    Scene* s = Scene::create();
    if (TWPopLayer* layer = TWPopLayer::create(name, 0)) s->addChild(layer);
    return s;
}

// On success the layer is autoreleased. On failure it is not yet in the pool, so it is deleted
// directly, and its destructor unloads the background.
TWPopLayer* TWPopLayer::create(const std::string& name, int opener) {
    auto* layer = new TWPopLayer(name.c_str(), true, opener);
    if (layer->initTipBanner()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

// Builds the map menu: background first, then the items and buttons as its children, and last the
// drop from the top edge, which carries them all along.
bool TWPopLayer::initTipBanner() {
    if (!kids::KSPopLayer::init()) return false;
    setOpacity(140);
    initBg();
    // A picture background does not set m_bgArmature, so only a row with an armature, such as row
    // 6, can become a map.
    if (!m_bgArmature) {
        log("the map menu has no background to hang its items on");
        return false;
    }
    Value config = Plist::readFile(getKey1());
    const ValueArray& names = config.asDict().get("ItemNames").asArray();
    const ValueDict& items = config.asDict().get("MapItem").asDict();
    // ItemNames gives the order and MapItem the details for each name. The tag is the position in
    // ItemNames, so an item skipped for lack of a picture leaves a gap and the later ones still
    // open their own rows.
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string itemName = names[i].asString();
        const ValueDict& item = items.get(itemName).asDict();
                kids::KSSprite* sprite = kids::KSSprite::create((itemName + ".png").c_str(), false);
        if (!sprite) continue;
        sprite->setScale(1.2f);
        sprite->setCallback(this);
        sprite->setTag(static_cast<int>(i));
        sprite->setOpacity(0);
        registerTouch(sprite);
        m_bgArmature->addChild(sprite, 16);
        sprite->setAnchorPoint(pointFromString(item.get("Acpoint").asString(), getKey1(), itemName + "/Acpoint"));
        Vec2 location = pointFromString(item.get("Location").asString(), getKey1(), itemName + "/Location");
        // The file's coordinates are shifted before placing: a Location of 330, 620 is passed on
        // as 300, 400.
        kids::KSVisibleRect::setPosition(sprite, location.x - 30, location.y - 220, kids::BorderLeft,
                                         kids::BorderBottom);
        m_mapItems.push_back(sprite);
    }

    struct ButtonDef { int code; const char* picture; bool topLeftAnchor; Vec2 position; };
    // Read from the player so that the first picture agrees with a switch made on another screen.
    const bool audioOn = sound()->m_audioOn;
    const ButtonDef defs[] = {
        {kMapClose, "Image/Bg/S2/menu_close.png", true, Vec2(-278, 300)},
        {kMapMore, "Image/Bg/S2/menu_more.png", true, Vec2(-127, -245)},
        {kMapHome, "Image/Bg/S2/menu_home.png", true, Vec2(-57, -240)},
        {kMapMusic, audioOn ? "Image/Bg/S2/menu_music.png" : "Image/Bg/S2/menu_music_off.png", false, Vec2(105, -263)},
    };
    std::vector<MenuItem*> buttons;
    for (const ButtonDef& d : defs) {
        Sprite* picture = Sprite::create(d.picture);
        if (!picture) continue;
        kids::KSButton* button = kids::KSButton::create(picture, nullptr, this, &TWPopLayer::backCallback);
        if (!button) continue;
        button->setUserCode(d.code);
        if (d.topLeftAnchor) button->setAnchorPoint(Vec2(0, 1));
        button->setPosition(d.position);
        if (d.code == kMapMusic) m_musicButton = button;
        buttons.push_back(button);
    }
    kids::KSMenu* menu = kids::KSMenu::createWithArray(buttons);
    menu->setPosition(Vec2(0, 0));
    // Depth 100 keeps the buttons above the map items, which sit at 16.
    m_bgArmature->addChild(menu, 100);
    registerTouch(menu);

    kids::KSVisibleRect::setPosition(m_bgArmature, 384, 0, kids::BorderLeft, kids::BorderTop);
    Vec2 offset = kids::KSVisibleRect::getDesignOffset();
    // The vertical goal follows the design offset: an offset of 60 brings the armature to rest at
    // 585.
    m_bgArmature->runAction(EaseBounceOut::create(MoveTo::create(0.9f, Vec2(384, offset.y + 525))));
    return true;
}

// Tells the buttons apart by user code, as all four share this callback. An unknown sender or code
// returns without the click sound.
void TWPopLayer::backCallback(Ref* sender) {
    auto* button = dynamic_cast<kids::KSButton*>(sender);
    if (!button) return;
    switch (button->getUserCode()) {
    case kMapClose: {
        // Removal may drop the last reference, so this one holds the layer until the block ends.
        // The code after it uses only statics and the sound player, and has to stay that way.
        RefPtr<TWPopLayer> keep(this);
        removeFromParentAndCleanup(true);
        // The map may have flipped the sound switch, so a home screen that opened it redraws its
        // own button.
        if (s_mapMenuOpener == 1)
            if (HomeScene* home = HomeScene::Get()) home->MusicButton();
        break;
    }
    case kMapMore:
        MoreGame::Get(this)->Show();
        break;
    case kMapHome:
        LoadScene::goTo(getHomeName(), kTypeChartboost);
        break;
    case kMapMusic: {
        // switchAudio returns the new state, which picks the picture; if that cannot be loaded,
        // the button keeps the old one.
        bool on = sound()->switchAudio();
        if (Sprite* picture = Sprite::create(on ? "Image/Bg/S2/menu_music.png" : "Image/Bg/S2/menu_music_off.png"))
            m_musicButton->setNormalImage(picture);
        break;
    }
    default: return;
    }
    sound()->playEffectWithName("Sound/button_common.mp3");
}
