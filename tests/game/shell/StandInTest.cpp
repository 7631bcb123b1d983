/*
 * Breaks one picture or armature file at a time and checks that the scene needing it is still
 * built and still leads on. A test puts the broken file in the overlay, starts the scene, looks
 * for the log line and then follows the normal way onward. The overlay has to be filled before the
 * scene loads, with the caches empty, or a good copy already in memory would be used and nothing
 * would fail.
 */
#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "game/treatment/DoctorTestSupport.h"
#include "kids/KSButton.h"
#include "shell/HomeScene.h"
#include "shell/LoadScene.h"
#include "support/BrokenFiles.h"

using namespace engine;

namespace {

// A scene whose required picture or armature is broken still builds, with a stand-in
// and a log line, so the game can always be left and navigated.
class StandIns : public doctortest::TreatmentScene {
protected:
    void SetUp() override {
        doctortest::TreatmentScene::SetUp();
        TextureCache::instance().removeAllTextures();   // nothing of the good pack is kept from before
        engine::ArmatureDataManager::instance().removeAll();
    }
    // Its directory comes from the harness in the base class, which is constructed before this
    // member and destroyed after it.
    mbtest::BrokenOverlay overlay{h.makeTempDir("broken")};
};

// The JSON stops in the middle of an array, so it cannot be parsed. The wait must not depend on
// the animation: 1.0 s in mode 2 and about half a second of fade end within the 1.6 s advanced.
TEST_F(StandIns, ALoadingSceneWithoutItsAnimationStillGoesOnToItsTarget) {
    overlay.put("Image/Bg/loading/loading.ExportJson", "{\"armature_data\": [ cut");
    Director::instance().runWithScene(LoadScene::scene("homescene", kTypeChartboost, 2));
    h.step();
    ASSERT_NE(h.findFirst<LoadScene>(), nullptr);
    EXPECT_EQ(h.log().countContaining("LoadScene: no loading animation"), 1);
    h.advance(1.6);   // its wait and the fade
    EXPECT_EQ(h.scene()->getTag(), HomeScene::kSceneTag);
}

TEST_F(StandIns, ASplashWithoutItsPictureStillGoesOnToItsTarget) {
    overlay.put("Image/Bg/LoadScene_ios.png", "not a picture");
    Director::instance().runWithScene(LoadScene::scene("homescene", kTypeMopub, 1));
    h.step();
    ASSERT_NE(h.findFirst<LoadScene>(), nullptr);
    EXPECT_EQ(h.log().countContaining("\"Image/Bg/LoadScene_ios.png\", a 1024 x 1700 stand-in"), 1);
    h.advance(1.6);
    EXPECT_EQ(h.scene()->getTag(), HomeScene::kSceneTag);
}

TEST_F(StandIns, AHomeScreenWithABrokenPlayPictureStillOpensTheMapMenu) {
    // The header claims 30000 x 30000, yet the button must come out at 250 x 250, so its size
    // cannot be taken from the broken file.
    overlay.put("Image/EAR-UI/play.png", mbtest::pngHeaderOnly(30000, 30000));
    h.run(HomeScene::scene("homescene"));
    HomeScene* home = HomeScene::Get();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(h.log().countContaining("\"Image/EAR-UI/play.png\", a 250 x 250 stand-in"), 1);
    kids::KSButton* play = nullptr;
    for (auto* b : h.findAll<kids::KSButton>(home))
        if (b->getUserCode() == 0) play = b;
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->getContentSize(), Size(250, 250));
    h.advance(3.6);   // the buttons have arrived
    // The tap point is worked out only now, because the button moves until it has arrived.
    h.tap(centre(play));
    h.advance(2);
    EXPECT_EQ(h.log().countContaining("m_index : 6"), 0);   // the map menu opens over the home screen
    bool mapMenu = false;
    for (Node* n : home->getChildren()) mapMenu = mapMenu || (dynamic_cast<TWPopLayer*>(n) && n->getZOrder() == 100);
    EXPECT_TRUE(mapMenu);
}

// Opens the same scene twice, first with the good banner to measure the layout, then with the
// broken one to compare. Position and size are kept as copies, since the second opening builds the
// nodes anew. The director and both caches are cleared in between so that the banner is read
// again.
TEST_F(StandIns, ABannerPictureDeclaringAHugeSizeKeepsTheToolStripWhereItBelongs) {
    ASSERT_NE(open(doctortest::kMother), nullptr);
    const Vec2 strip = doctor->m_toolStrip->getPosition();
    const Size banner = doctor->m_bgBan->getContentSize();
    Director::instance().reset();
    engine::ArmatureDataManager::instance().removeAll();
    TextureCache::instance().removeAllTextures();

    overlay.put("Image/Bg/S3/bg03_1_ban.png", mbtest::pngHeaderOnly(30000, 30000));
    // Only lines from the second opening may count.
    h.log().clear();
    ASSERT_NE(open(doctortest::kMother), nullptr);
    EXPECT_EQ(h.log().countContaining("\"Image/Bg/S3/bg03_1_ban.png\", a 1280 x 1200 stand-in"), 1);
    EXPECT_EQ(doctor->m_bgBan->getContentSize(), banner);
    EXPECT_EQ(doctor->m_toolStrip->getPosition(), strip);
}

} // namespace
