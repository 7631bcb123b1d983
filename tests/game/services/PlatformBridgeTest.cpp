/*
 * Checks the game's helper singleton and the bridge through which the game reaches its host for
 * feed addresses, web pages and message boxes. The current host is one global pointer: a test that
 * installs a local DesktopHost sets it back to null before the host leaves scope. A launcher
 * callback takes the place of the real command, so the tests read the argument list and start no
 * browser. The desktop cases cover which addresses may be opened, where configured addresses come
 * from, and what headless mode does instead of acting.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/data/FileUtils.h"
#include "engine/platform/HostServices.h"
#include "engine/platform/desktop/DesktopHost.h"
#include "engine/render/Program.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "services/Utils.h"
#include "support/Harness.h"

using namespace engine;

namespace {

TEST(UtilsTest, ColorDimSwitchesEverySpriteOfTheSubtree) {
    mbtest::Harness h;
    Scene* scene = h.run(Scene::create());
    Node* root = Node::create();
    scene->addChild(root);
    // The tree mixes plain nodes and sprites: one sprite under root, two under mid, and one under
    // the last of those. The deep one shows that the walk goes on below a sprite too.
    std::vector<Sprite*> sprites;
    Node* mid = Node::create();
    root->addChild(mid);
    for (Node* parent : {root, mid, mid}) {
        Sprite* s = Sprite::create(mbtest::fixture("render/white.png"));
        ASSERT_NE(s, nullptr);
        parent->addChild(s);
        sprites.push_back(s);
    }
    Sprite* deep = Sprite::create(mbtest::fixture("render/white.png"));
    sprites.back()->addChild(deep);
    sprites.push_back(deep);

    Utils::sharedUtils()->setColorDim(root, true);
    for (Sprite* s : sprites) EXPECT_EQ(s->getProgramName(), Utils::kGrayProgram);
    Program* gray = ProgramCache::instance().programForKey(Utils::kGrayProgram);
    ASSERT_NE(gray, nullptr);
    // Red, green and blue keep seven tenths: 200 becomes 140, 100 becomes 70, 50 becomes 35. Alpha
    // follows a different rule, 200 to 190, so the four channels can't share one factor.
    Color4B c = gray->apply(Color4B(200, 100, 50, 200));
    EXPECT_EQ(c.r, 140);
    EXPECT_EQ(c.g, 70);
    EXPECT_EQ(c.b, 35);
    EXPECT_EQ(c.a, 190);

    Utils::sharedUtils()->setColorDim(root, false);
    for (Sprite* s : sprites) EXPECT_EQ(s->getProgramName(), Program::kPositionTextureColor);
    Utils::sharedUtils()->setColorDim(nullptr, true);   // nothing to do, no crash
}

TEST(UtilsTest, TheDarkeningProgramIsRegisteredOnlyOnce) {
    mbtest::Harness h;   // frames drain the autorelease pool the programs pass through
    Utils::sharedUtils();
    Program* first = ProgramCache::instance().programForKey(Utils::kGrayProgram);
    ASSERT_NE(first, nullptr);
    // The comparison is by pointer, so a second registration that put an equal new program under
    // the key would fail here.
    Utils::registerGrayProgram();
    EXPECT_EQ(ProgramCache::instance().programForKey(Utils::kGrayProgram), first);
    ProgramCache::instance().reloadDefaultPrograms();   // custom programs stay
    Utils::registerGrayProgram();
    EXPECT_EQ(ProgramCache::instance().programForKey(Utils::kGrayProgram), first);
}

TEST(PlatformBridgeTest, WithoutAHostTheFeedAddressIsEmptyAndCallsDoNothing) {
    HostServices::setCurrent(nullptr);
    EXPECT_EQ(GetMoregameUrl(), "");
    OpenUrl("https://example.org/");
    Utils::sharedUtils()->messageBox("More Games", "Later", "Ok", 3);
}

TEST(DesktopHostTest, OnlyPlainWebAddressesAreOpened) {
    struct Case { const char* url; bool ok; };
    // The scheme is matched without regard to case, and characters such as & and ; are accepted.
    // Refused are an address with nothing after the scheme, other schemes, text that would look
    // like an option to the opener, and anything holding a space or line break.
    const Case cases[] = {
        {"https://example.org/privacy", true},
        {"HTTP://Example.org/a?b=c&d=e;f", true},
        {"http://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--x", false},
        {"", false},
    };
    std::vector<std::vector<std::string>> launched;
    DesktopHost host;
    host.setLauncher([&](const std::vector<std::string>& argv) { launched.push_back(argv); return true; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Each case starts with an empty record, so a launch from the case before can't count for
        // this one.
        launched.clear();
        EXPECT_EQ(DesktopHost::isOpenableUrl(c.url), c.ok);
        host.openUrl(c.url);
        if (c.ok) {
            ASSERT_EQ(launched.size(), 1u);
            // The opener gets the address as one argument: nothing goes through a shell.
            EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", c.url}));
        } else {
            EXPECT_TRUE(launched.empty());
        }
    }
}

TEST(DesktopHostTest, AddressesComeFromTheSettingsFileAndTheEnvironmentWins) {
    mbtest::Harness h;
    {
        // The inner block closes the stream, which writes the file out completely before the host
        // is asked for an address.
        std::ofstream f(FileUtils::instance().writableDir() + DesktopHost::kSettingsFile);
        f << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
             "<key>MoreGamesURL</key><string>https://feed.example.org/apps?id=7</string>"
             "<key>PrivacyPolicyURL</key><string>https://example.org/privacy</string>"
             "</dict></plist>\n";
    }
    // The environment beats the file, so a value inherited from the shell would hide the addresses
    // just written.
    unsetenv("MB_MOREGAMES_URL");
    unsetenv("MB_PRIVACY_URL");
    DesktopHost host;
    HostServices::setCurrent(&host);
    EXPECT_EQ(GetMoregameUrl(), "https://feed.example.org/apps?id=7");
    EXPECT_EQ(host.privacyPolicyUrl(), "https://example.org/privacy");
    setenv("MB_MOREGAMES_URL", "https://other.example.org/feed", 1);
    EXPECT_EQ(GetMoregameUrl(), "https://other.example.org/feed");
    unsetenv("MB_MOREGAMES_URL");
    HostServices::setCurrent(nullptr);
}

TEST(DesktopHostTest, HeadlessMessageBoxesAndOpeningsAreLogLines) {
    mbtest::Harness h;
    DesktopHost host;
    host.setHeadless(true);
    int launches = 0;
    // A launcher is installed only to count: headless mode has to log the address and leave this
    // callback alone.
    host.setLauncher([&](const std::vector<std::string>&) { ++launches; return true; });
    host.showMessageBox("More Games", "Downloading More Games! Please try again later.", "Ok");
    host.openUrl("https://example.org/");
    EXPECT_TRUE(h.log().contains("MessageBox: More Games: Downloading More Games! Please try again later. [Ok]"));
    EXPECT_TRUE(h.log().contains("DesktopHost: open https://example.org/"));
    EXPECT_EQ(launches, 0);
}

} // namespace
