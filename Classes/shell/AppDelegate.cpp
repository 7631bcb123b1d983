/*
 * Starts the game and carries it through trips to the background. Launch sets the design
 * resolution, runs the loading scene, then prepares the catalogue and the ads. SceneAppDx links
 * the two background handlers: leaving a tagged scene turns 0 into 1, and the return may cover the
 * scene with a loading armature and moves the counter to 2. The armature's first movement event
 * starts an ad wait on it, and the end of that wait calls removeObject().
 */
#include "shell/AppDelegate.h"

#include "engine/actions/Actions.h"
#include "engine/anim/Armature.h"
#include "engine/base/Log.h"
#include "engine/data/FileUtils.h"
#include "engine/data/UserDefaults.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "kids/KSTouchShield.h"
#include "kids/KSVisibleRect.h"
#include "kids/Singleton.h"
#include "kids/SoundPlayer.h"
#include "services/AdsAction.h"
#include "services/AdsHelper.h"
#include "services/MoreGame.h"
#include "services/Utils.h"
#include "shell/GameArmature.h"
#include "shell/HomeScene.h"
#include "shell/LoadScene.h"

using namespace engine;

int AppDelegate::SceneAppDx = 0;

namespace {
SoundPlayer* sound() { return Singleton<SoundPlayer>::getInstance(); }

// The -1 for no running scene lies below kTreatmentTag, so isTaggedScene() turns it down without a
// separate check.
int runningTag() {
    Scene* s = Director::instance().getRunningScene();
    return s ? s->getTag() : -1;
}

constexpr int kTreatmentTag = 66;
constexpr int kMusicBoxTag = 67;

// The scenes the game tells apart (treatment, leisure with its music box or its
// feeding game, loading, home). Any other running scene, such as the fade between
// two of them, only has its sound and frame loop follow the application.
bool isTaggedScene(int tag) { return tag >= kTreatmentTag && tag <= HomeScene::kSceneTag; }
} // namespace

AppDelegate::AppDelegate() = default;
AppDelegate::~AppDelegate() = default;

bool AppDelegate::applicationDidFinishLaunching() {
    Director& director = Director::instance();
    kids::KSVisibleRect::setupVisibleRect(director.getFrameSize(), Size(768, 1024));
    Size real = kids::KSVisibleRect::getRealDesignSize();
    director.setDesignResolutionSize(real.width, real.height, ResolutionPolicy::NoBorder);
    kids::KSVisibleRect::calculateOffset();
    director.setAnimationInterval(1.0 / 60);

    FileUtils& files = FileUtils::instance();
    if (files.exists("assets.pak.android_not_work")) log("resources: a package file is not read here; using the asset root");
    else files.addSearchPath("assets");

    director.runWithScene(LoadScene::scene("homescene", kTypeMopub, 1));

    MoreGame::Init();
    MoreGame::Get(nullptr)->Preload();

    AdsHelper* ads = AdsHelper::shareAdsHelper();
    ads->preloadAllAds();
    ads->_requestAdsBanner(__FILE__, __LINE__);
    ads->setAdsVisibility(false);
    Utils::sharedUtils();
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    Director::instance().stopAnimation();
    // The music-box scene is paused even when m_audioOn is false; elsewhere the flag decides.
    if (runningTag() == kMusicBoxTag || sound()->m_audioOn) {
        sound()->pauseAllEffects();
        sound()->pauseBackGroundMusic();
    }
    if (isTaggedScene(runningTag())) {
        // Two trips traced: leaving makes 0 into 1 and the return makes it 2; leaving again makes
        // 2 into 0, and that return shows no overlay. Two returns in a row therefore never both
        // bring one up.
        if (SceneAppDx == 0) SceneAppDx = 1;
        else if (SceneAppDx == 2) SceneAppDx = 0;
        log("SceneAppDx : %d", SceneAppDx);
    }
    // Nothing the player changed is lost if the program is ended while away.
    UserDefaults::instance().flush();
}

void AppDelegate::applicationWillEnterForeground() {
    Director::instance().startAnimation();
    sound()->resumeAllEffects();
    sound()->resumeBackGroundMusic();
    // In an untagged scene the counter keeps its value, so a pending 1 waits for a later return.
    if (!isTaggedScene(runningTag())) return;
    if (SceneAppDx == 1) {
        // Coming back during loading cancels the pending overlay: 1 goes to 0, and the next
        // departure starts again at 1.
        if (runningTag() == LoadScene::kSceneTag) {
            SceneAppDx = 0;
        } else {
            if (!AdsHelper::shareAdsHelper()->isLastRequestChartboost()) {
                AdsAction::hideBanner();
                Scene* running = Director::instance().getRunningScene();
                Armature* overlay = running ? GameArmature::load("Image/Bg/loading/loading", "loading") : nullptr;
                if (overlay) {
                    running->addChild(overlay, 9587);
                    kids::KSVisibleRect::setPosition(overlay, 384, 512, kids::BorderNone, kids::BorderNone);
                    m_resumeOverlay = overlay;
                    // The previous overlay left this true; without the reset
                    // AppDeleteActionEnd_andriod() would return at once and the new overlay would
                    // get no wait.
                    m_overlayWaiting = false;
                    GameArmature::playFirst(overlay);
                    // The scene below is covered: it gets no touches until the overlay goes.
                    if (kids::KSTouchShield* shield = kids::KSTouchShield::create()) overlay->addChild(shield);
                    overlay->getAnimation()->setMovementEventListener(this, &AppDelegate::AppDeleteActionEnd_andriod);
                }
            }
            // Reached also when no overlay came up, because of the last ad request or an armature
            // that did not load, so that return counts as well.
            SceneAppDx += 1;
        }
    }
    log("SceneAppDx : %d", SceneAppDx);
    if (runningTag() == kTreatmentTag) {
        UserDefaults::instance().setBoolForKey("appOut", true);
        UserDefaults::instance().flush();
    }
}

void AppDelegate::AppDeleteActionEnd_andriod(Armature*, MovementEventType, const char*) {
    // The loading movement loops and reports every pass: one overlay, one ad wait.
    if (!m_resumeOverlay || m_overlayWaiting) return;
    m_overlayWaiting = true;
    // Read when the movement event arrives, not when the overlay was made: only over the home
    // scene is the value false.
    bool bannerAfter = runningTag() != HomeScene::kSceneTag;
    AdsAction* wait = AdsAction::create(nullptr, 4.0f, kTypeMopub, bannerAfter);
    wait->setEndCallback(this, &AppDelegate::removeObject);
    m_resumeOverlay->runAction(wait);
}

// Neither m_resumeOverlay nor m_overlayWaiting is reset here. The reference keeps the detached
// overlay alive until the next one replaces it, and the flag turns late movement events away.
void AppDelegate::removeObject(Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
}
