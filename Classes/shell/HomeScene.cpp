/*
 * Builds the home screen, plays its entrance and answers its buttons. init() creates four disabled
 * buttons, and ButtonActions() brings them in through a chain of timed callbacks whose last step
 * enables them. Taps reach btnCallback(), which acts on the button's user code. The privacy button
 * disables the four again and opens a confirm menu; that menu reports to btnOpenURL(), which
 * removes it and enables them once more.
 */
#include "shell/HomeScene.h"

#include "engine/actions/Actions.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/HostServices.h"
#include "engine/platform/ads/BannerAds.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "kids/KSButton.h"
#include "kids/KSMenu.h"
#include "kids/KSVisibleRect.h"
#include "kids/Singleton.h"
#include "kids/SoundPlayer.h"
#include "services/MoreGame.h"
#include "services/ParentalGate.h"
#include "services/Utils.h"

using namespace engine;

HomeScene* HomeScene::s_HomeScene = nullptr;

namespace {
SoundPlayer* sound() { return Singleton<SoundPlayer>::getInstance(); }

const char* const kPreloads[] = {
    "Sound/through.mp3", "Sound/play_out.mp3", "Sound/button_common.mp3", "Sound/play_off.mp3",
    "Sound/button_roll.mp3", "Sound/pick_tools.mp3", "Sound/pick_down_tools.mp3", "Sound/tono.mp3",
    "Sound/jump.mp3", "Sound/cele.mp3", "Sound/heart_beat.mp3", "Sound/tem01.mp3", "Sound/tem02.mp3",
    "Sound/tem03.mp3", "Sound/weight_max.mp3", "Sound/Take_pills.mp3", "Sound/bbb.mp3", "Sound/goodjob.mp3",
    "Sound/happy01.mp3", "Sound/knit_01.mp3", "Sound/knit_down.mp3", "Sound/knit_yeah.mp3",
    "Sound/food_chewing.mp3", "Sound/food_wrong.mp3", "Sound/bubble_pop.mp3", "Sound/shower.mp3",
    "Sound/towel.mp3", "Sound/sucking.mp3", "Sound/baby_cry.mp3", "Sound/penwu.mp3", "Sound/swallow_1.mp3",
    "Sound/swallow_2.mp3", "Sound/baby_laugh.mp3", "Sound/dress_on.mp3", "Sound/banner_jump.mp3",
    "Sound/bigstars.mp3", "Sound/button_quit.mp3", "Sound/TheMp3Music_1.mp3", "Sound/TheMp3Music_2.mp3",
    "Sound/TheMp3Music_3.mp3", "Sound/voiceover/Congratulations_girl.mp3", "Sound/voiceover/vo_01.mp3",
    "Sound/voiceover/vo_02.mp3", "Sound/voiceover/vo_03.mp3", "Sound/voiceover/vo_04.mp3",
    "Sound/voiceover/vo_05.mp3", "Sound/voiceover/vo_06.mp3", "Sound/voiceover/vo_08.mp3",
    "Sound/voiceover/vo_09.mp3", "Sound/voiceover/vo_10.mp3", "Sound/voiceover/vo_11.mp3",
    "Sound/voiceover/vo_12.mp3", "Sound/voiceover/vo_13.mp3", "Sound/voiceover/vo_14.mp3",
    "Sound/voiceover/vo_15.mp3", "Sound/voiceover/po_01.mp3", "Sound/voiceover/po_05.mp3",
    "Sound/voiceover/vo_07.mp3", "Sound/voiceover/po_02.mp3", "Sound/voiceover/po_03.mp3",
    "Sound/voiceover/po_04.mp3", "Sound/voiceover/po_06.mp3", "Sound/voiceover/dress_vo_16.mp3",
    "Sound/voiceover/dress_vo_17.mp3", "Sound/voiceover/dress_vo_18.mp3",
};

// A button of `file`; a picture that cannot be loaded gives a stand-in of the picture's
// usual size, so the screen can still be left through it.
kids::KSButton* pictureButton(const char* file, const Size& size, HomeScene* target,
                              void (HomeScene::*handler)(Ref*), int code) {
    Sprite* picture = Sprite::createOrStandIn(file, size);
    kids::KSButton* button = kids::KSButton::create(picture, nullptr, target, handler);
    if (button) button->setUserCode(code);
    return button;
}
} // namespace

Scene* HomeScene::scene(const std::string& name) {
    Scene* s = Scene::create();
    s->setTag(kSceneTag);
    // When the layer cannot be made the scene is still returned, tagged but empty.
    if (HomeScene* layer = HomeScene::create(name)) s->addChild(layer);
    return s;
}

HomeScene* HomeScene::create(const std::string& name) {
    auto* layer = new HomeScene(name.c_str());
    if (layer->init()) {
        // Handed to the pool only after init() succeeds. A layer that failed is in no pool, so it
        // is deleted directly.
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool HomeScene::init() {
    // Comes before the steps that can fail, so the banner is hidden even if the layer is not
    // built.
    BannerAds::setVisible(false);
    if (!TWPopLayer::init()) return false;
    const Size win = Director::instance().getWinSize();
    const Vec2 offset = kids::KSVisibleRect::getDesignOffset();

    if (Sprite* banner = Sprite::create("Image/EAR-UI/ui_ban.png")) {
        addChild(banner, 2);
        kids::KSVisibleRect::setPosition(banner, 384, banner->getContentSize().height / 2 - 10, kids::BorderLeft,
                                         kids::BorderAbsoluteY);
    }
    m_playButton = pictureButton("Image/EAR-UI/play.png", Size(250, 250), this, &HomeScene::btnCallback, kPlay);
    m_moreButton = pictureButton("Image/EAR-UI/more.png", Size(140, 140), this, &HomeScene::btnCallback, kMoreGames);
    m_privacyButton =
        pictureButton("Image/EAR-UI/PrivacyPolicy.png", Size(96, 96), this, &HomeScene::btnCallback, kPrivacy);
    m_musicBtn = pictureButton(sound()->m_audioOn ? "Image/EAR-UI/music.png" : "Image/EAR-UI/music_off.png",
                               Size(120, 120), this, &HomeScene::btnCallback, kMusic);
    // The placing code below uses all four pointers unchecked, so one missing button ends init()
    // here.
    if (!m_playButton || !m_moreButton || !m_privacyButton || !m_musicBtn) {
        log("HomeScene: a button picture is missing");
        return false;
    }
    // Both members point to the same button; MusicButton() and the entrance work through
    // m_musicBtn.
    m_musicButton = m_musicBtn;
    m_privacyButton->setOpacity(130);

    // The x values are relative to the menu, which is put at x = 384 below. Before any border
    // adjustment 0 means 384, -190 means 194, and in a window 768 wide the more-games button's 304
    // means 688, which is 80 from the right edge.
    kids::KSVisibleRect::setPosition(m_playButton, 0, (win.height + offset.y) * 3 / 10, kids::BorderLeft,
                                     kids::BorderAbsoluteY);
    // Invisible until the fourth step of ButtonActions() grows it to full size.
    m_playButton->setScale(0);
    // Starts half its height below zero: for a picture 140 high y is -70, and the move of 120 in
    // ButtonActions() takes it to 50. The music button starts the same way and rises by 76.5.
    kids::KSVisibleRect::setPosition(m_moreButton, win.width - 384 - 80, -(m_moreButton->getContentSize().height / 2),
                                     kids::BorderLeft, kids::BorderAbsoluteY);
    kids::KSVisibleRect::setPosition(m_privacyButton, -310, 70, kids::BorderLeft, kids::BorderAbsoluteY);
    kids::KSVisibleRect::setPosition(m_musicBtn, -190, -(m_musicBtn->getContentSize().height / 2), kids::BorderLeft,
                                     kids::BorderAbsoluteY);
    // Taps are refused until the entrance ends; otherwise a tap on play would start a second set
    // of scale and rotate actions against those still running.
    setButtonsEnabled(false);

    kids::KSMenu* menu = kids::KSMenu::createWithArray({m_playButton, m_moreButton, m_musicBtn, m_privacyButton});
    menu->setPosition(Vec2(384, 0));
    addChild(menu, 10);
    ButtonActions();
    return true;
}

void HomeScene::setButtonsEnabled(bool enabled) {
    for (kids::KSButton* b : {m_playButton, m_moreButton, m_musicBtn, m_privacyButton})
        if (b) b->setEnabled(enabled);
}

// The steps are written last to first because each lambda stores a copy of the one that follows
// it, which must exist by then. Only the final statement runs at once; it starts the more-games
// button, and the rest follows from the callbacks.
void HomeScene::ButtonActions() {
    // Each step starts when the one before it ends: 0.3 + 1.0 + 0.3 + 0.3 + 1.5 = 3.4 s.
    auto step5 = [this] {
        sound()->playEffectWithName("Sound/play_off.mp3");
        // One pass takes 1.4 s, swelling to 1.1 and shrinking to 0.9. It repeats without end, so
        // it is started on its own and not placed in a sequence that has to finish.
        m_playButton->runAction(RepeatForever::create(
            Sequence::create({ScaleTo::create(0.7f, 1.1f), ScaleTo::create(0.7f, 0.9f)})));
        setButtonsEnabled(true);
    };
    auto step4 = [this, step5] {
        sound()->playEffectWithName("Sound/through.mp3");
        // 720 degrees is two whole turns, so the button is upright again just as it reaches full
        // size. Both parts last 1.5 s, and step5 waits for them.
        m_playButton->runAction(Sequence::create(
            {Spawn::create({RotateBy::create(1.5f, 720), ScaleTo::create(1.5f, 1.0f)}), CallFunc::create(step5)}));
    };
    auto step3 = [this, step4] {
        sound()->playEffectWithName("Sound/through.mp3");
        // Nothing moves in this step: the layer itself runs a 0.3 s pause before the play button's
        // turn.
        runAction(Sequence::create({DelayTime::create(0.3f), CallFunc::create(step4)}));
    };
    auto step2 = [this, step3] {
        sound()->playEffectWithName("Sound/through.mp3");
        m_musicBtn->runAction(Sequence::create({MoveBy::create(0.3f, Vec2(0, 76.5f)), CallFunc::create(step3)}));
    };
    m_moreButton->runAction(Sequence::create(
        {DelayTime::create(0.3f), MoveBy::create(1.0f, Vec2(0, 120)), CallFunc::create(step2)}));
}

HomeScene::~HomeScene() {
    // Another home scene may have entered before this one is destroyed; the check leaves its
    // pointer in place.
    if (s_HomeScene == this) s_HomeScene = nullptr;
}

void HomeScene::onEnter() {
    s_HomeScene = this;
    TWPopLayer::onEnter();
    sound()->setBackgroundMusicVolume(0.5f);
    if (sound()->m_audioOn) sound()->playBackGroundMusic("Sound/new/bgm_op.mp3", true);
    // Runs on every entry and whatever m_audioOn says, unlike the music above.
    for (const char* path : kPreloads) sound()->SoundPreload(path);
}

void HomeScene::onExit() {
    TWPopLayer::onExit();
    // Uses the full .ExportJson path, the same form of key that GameArmature::unload() builds from
    // a prefix.
    ArmatureDataManager::instance().removeExport("Image/Bg/S1/bg01.ExportJson");
}

void HomeScene::MusicButton() {
    if (!m_musicBtn) return;
    // If the new picture cannot be loaded, the button keeps the one it has.
    if (Sprite* picture = Sprite::create(sound()->m_audioOn ? "Image/EAR-UI/music.png" : "Image/EAR-UI/music_off.png"))
        m_musicBtn->setNormalImage(picture);
}

void HomeScene::btnCallback(Ref* sender) {
    auto* button = dynamic_cast<kids::KSButton*>(sender);
    if (!button) return;
    switch (button->getUserCode()) {
    case kPlay:
        // A second tap while the first one's menu is on its way would open a second menu.
        if (m_mapOpening) break;
        m_mapOpening = true;
        // The menu opens once the button has spun twice and shrunk to nothing, 1.5 s after the
        // tap. The same callback clears m_mapOpening after mapButtonWithIndex() returns, so taps
        // during those 1.5 s end at the check above.
        m_playButton->runAction(Sequence::create(
            {Spawn::create({RotateBy::create(1.5f, 720), ScaleTo::create(1.5f, 0)}),
             CallFunc::create([this] {
                 mapButtonWithIndex(6, 1);
                 m_mapOpening = false;
             }),
             Spawn::create({RotateBy::create(1.5f, 720), ScaleTo::create(1.5f, 0)})}));
        sound()->playEffectWithName("Sound/play_out.mp3");
        break;
    case kMoreGames:
        MoreGame::Get(this)->Show();
        sound()->playEffectWithName("Sound/button_common.mp3");
        break;
    case kMusic:
        // The switch has to come first, because MusicButton() picks the picture from the current
        // m_audioOn.
        sound()->switchAudio();
        MusicButton();
        sound()->playEffectWithName("Sound/button_common.mp3");
        break;
    case kPrivacy: {
        sound()->playEffectWithName("Sound/button_common.mp3");
        const Size win = Director::instance().getWinSize();
        std::vector<MenuItem*> items;
        if (Sprite* board = Sprite::create("Image/EAR-UI/pop_ban.png")) {
            kids::KSButton* panel = kids::KSButton::create(board, nullptr);
            panel->setPosition(Vec2(win.width / 2, win.height / 2));
            // The board has no target or handler and is disabled, so it is only a backdrop.
            // Without its picture the menu still gets both answers.
            panel->setEnabled(false);
            items.push_back(panel);
        }
        struct Choice { const char* text; int code; float dx; };
        for (Choice c : {Choice{"OK", kConfirmOk, 110}, Choice{"Cancel", kConfirmCancel, -110}}) {
            Label* label = Label::create(c.text, "Arial", 50);
            kids::KSButton* b = kids::KSButton::create(label, nullptr, this, &HomeScene::btnOpenURL);
            b->setUserCode(c.code);
            // In a 768 x 1024 window OK goes to (494, 432) and Cancel to (274, 432), before the
            // menu's own scale.
            b->setPosition(Vec2(win.width / 2 + c.dx, win.height / 2 - 80));
            items.push_back(b);
        }
        kids::KSMenu* confirm = kids::KSMenu::createWithArray(items);
        confirm->setPosition(Vec2(0, 0));
        // A window 1024 high is below the limit of 1130, so its menu is drawn at 0.7.
        confirm->setScale(win.height >= 1130 ? 1.0f : 0.7f);
        addChild(confirm, 1000, kConfirmTag);
        // Without this, the buttons under the menu could still be tapped, and a second privacy tap
        // would add another menu.
        setButtonsEnabled(false);
        break;
    }
    default: break;
    }
}

void HomeScene::btnOpenURL(Ref* sender) {
    auto* button = dynamic_cast<kids::KSButton*>(sender);
    if (!button) return;
    sound()->playEffectWithName("Sound/button_common.mp3");
    if (button->getUserCode() == kConfirmOk) {
        log("tag == MENU_TYPE_6\n\n\n\n");
        std::string url = HostServices::current().privacyPolicyUrl();
        if (url.empty()) {
            // Say so to the player, not only in the log.
            log("HomeScene: no privacy-policy address is set");
            Utils::sharedUtils()->messageBox("Privacy Policy", "No privacy-policy address is set on this device.",
                                             "OK", 0);
        } else {
            // The address is captured by value because the gate may call back long after this
            // handler and its local string are gone.
            ParentalGate::guard(this, "the privacy-policy page", [url] { Utils::sharedUtils()->openURL(url); });
        }
    } else if (button->getUserCode() == kConfirmCancel) {
        log("tag == MENU_TYPE_7\n\n\n\n");
    }
    // The menu holding this button goes: keep the button alive until the handler returns.
    RefPtr<kids::KSButton> keep(button);
    // Reached by OK, with or without an address, and by Cancel, so each answer removes the menu
    // and gives the four buttons back.
    removeChildByTag(kConfirmTag, true);
    setButtonsEnabled(true);
}
