/*
 * Runs the more-games catalogue against a local feed server and a fake host, from the feed request
 * to the opening of a store address, and checks its nodes, cache files, retries and touches. A
 * test puts its routes on the server, brings the catalogue to the stage it needs with start(),
 * readyWith() or shownWith(), then steps frames, in which answers arrive and animations move. The
 * catalogue, the HTTP client's settings and the current host are shared by the whole process, so
 * they are set up and put back around a test. The last test goes through the game's own start-up
 * instead of the fixture.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "FeedServer.h"
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/HostServices.h"
#include "engine/render/Program.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/platform/ads/AdsManager.h"
#include "engine/platform/ads/scripted/ScriptedAdsBackend.h"
#include "kids/KSButton.h"
#include "kids/KSPopLayer.h"
#include "kids/Singleton.h"
#include "kids/SoundPlayer.h"
#include "services/AdsHelper.h"
#include "shell/AppDelegate.h"
#include "shell/HomeScene.h"
#include "shell/TWPopLayer.h"
#include "services/MoreGame.h"
#include "services/ParentalGate.h"
#include "services/MoreGameContentView.h"
#include "services/MoregameEntry.h"
#include "services/Utils.h"
#include "support/Harness.h"

using namespace engine;
using mgtest::FeedServer;
namespace fs = std::filesystem;

namespace {

// The host: the feed address, and what the catalogue asks of it.
class FakeHost : public HostServices {
public:
    // Left empty, it stands for a game with no feed address, and the catalogue then asks for
    // nothing.
    std::string feed;
    // Calls are written down instead of carried out; a box is kept as "title|message|button".
    std::vector<std::string> opened, boxes;
    bool gate = false;   // the grown-ups' gate
    std::string moreGamesUrl() override { return feed; }
    void openUrl(const std::string& url) override { opened.push_back(url); }
    bool parentalGate() override { return gate; }
    void showMessageBox(const std::string& title, const std::string& message, const std::string& button) override {
        boxes.push_back(title + "|" + message + "|" + button);
    }
};

struct App {
    std::string name, url, click, icon;
};

std::string jsonText(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and be taken
        // for control characters.
        if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
            continue;
        }
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Builds the feed by hand, with a comma before each app but the first; an empty list gives
// {"apps": []}.
std::string feedOf(const std::vector<App>& apps) {
    std::string out = "{\"apps\": [";
    for (std::size_t i = 0; i < apps.size(); ++i) {
        const App& a = apps[i];
        out += std::string(i ? "," : "") + "{\"name\":" + jsonText(a.name) + ",\"url\":" + jsonText(a.url) +
               ",\"click_callback\":" + jsonText(a.click) + ",\"icon\":" + jsonText(a.icon) + "}";
    }
    return out + "]}";
}

std::string makeOuterDir() {
    std::string pattern = (fs::temp_directory_path() / "mbtest-moregames-XXXXXX").string();
    // mkdtemp() writes the final name over the X's, so it needs a writable buffer ending in a
    // null. If it fails, the pattern itself is returned.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const char* made = mkdtemp(buf.data());
    return made ? std::string(made) : pattern;
}

class MoreGames : public ::testing::Test {
protected:
    MoreGames() : outer(makeOuterDir()), h(options(outer)) {}
    static mbtest::Harness::Options options(const std::string& outer) {
        mbtest::Harness::Options o;
        // One level below `outer`, so that a cache file climbing out of the writable directory
        // would still land where filesUnder(outer) sees it and TearDown removes it.
        o.writableDir = outer + "/writable/";
        return o;
    }
    void SetUp() override {
        MoreGame::resetForTests();
        HostServices::setCurrent(&host);
        // Kept because the client is shared by the process; TearDown puts these settings back.
        saved = HttpClient::instance().settings();
        HttpClient::Settings s = saved;
        s.connectTimeout = 5;
        s.timeout = 10;
        HttpClient::instance().setSettings(s);
        // The address already has a query, so the first test can tell whether the catalogue adds
        // its own parameter without losing this one.
        host.feed = server.url("/feed?id=demo");
        scene = h.run(Scene::create());
        parent = Layer::create();
        scene->addChild(parent);
        // The other pop-ups of the game sit below the catalogue: this one hears what reaches it.
        below = kids::KSPopLayer::create(Color4B(0, 0, 0, 0));
        scene->addChild(below);
        h.step();
    }
    // A stalled answer fails after half a second, for the cases that wait for one.
    void shortTimeOut(bool on) {
        HttpClient::Settings s = HttpClient::instance().settings();
        s.timeout = on ? 0.5 : 10;
        HttpClient::instance().setSettings(s);
    }
    void TearDown() override {
        // The catalogue goes first, while the client and the host it works with are still there.
        // The server is a member, so it is stopped only after this function is done.
        MoreGame::resetForTests();
        HttpClient::instance().shutdown();
        HttpClient::instance().setSettings(saved);
        HostServices::setCurrent(nullptr);
        std::error_code ec;
        // The overload with an error code does not throw, so a failed clean-up cannot break the
        // test run.
        fs::remove_all(outer, ec);
    }

    // Besides listing the apps, this puts their icons on the server, three pictures in turn. The
    // click addresses get no route: they are answered with 404 but still counted, which is enough
    // for the tests.
    std::vector<App> apps(int n, const std::string& iconPrefix = "/icons/app") {
        std::vector<App> out;
        const char* pictures[] = {"white.png", "disc.png", "quadrants.png"};
        for (int i = 0; i < n; ++i) {
            const std::string icon = iconPrefix + std::to_string(i) + ".png";
            server.serve(icon, mgtest::pngFixture(pictures[i % 3]), "image/png");
            out.push_back(App{"App " + std::to_string(i), "https://store.example/app" + std::to_string(i),
                              server.url("/click/" + std::to_string(i)), server.url(icon)});
        }
        return out;
    }
    // Sends the feed request, so the routes must be on the server by now. Get(nullptr) fetches the
    // catalogue without a parent; showing it later goes through Get(parent).
    MoreGame* start() {
        MoreGame::Init();
        MoreGame* mg = MoreGame::Get(nullptr);
        mg->Preload();
        return mg;
    }
    // Steps frames until `done`, at most `frames` of them.
    bool stepUntil(const std::function<bool()>& done, int frames = 30) {
        // The condition is tested before each step, so nothing is stepped when it already holds,
        // and once more after the last frame.
        for (int i = 0; i < frames && !done(); ++i) h.step();
        return done();
    }
    MoreGame* readyWith(const std::vector<App>& list) {
        server.serve("/feed", feedOf(list));
        MoreGame* mg = start();
        // An EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a
        // value. The test goes on even if the catalogue never got ready.
        EXPECT_TRUE(stepUntil([&] { return mg->isReady(); })) << "never ready";
        return mg;
    }
    MoreGame* shownWith(const std::vector<App>& list) {
        MoreGame* mg = readyWith(list);
        MoreGame::Get(parent)->Show();
        // Longer than the opening spring of 0.6 s, so that rows and buttons have stopped moving
        // before a test works out where to tap.
        h.advance(0.7);
        return mg;
    }
public:
    // The content size is unscaled and in the node's own space; the conversion brings in the scale
    // and place of the node and its parents. Public because the start-up test, which does not use
    // this fixture, calls it too.
    static Vec2 centre(Node* n) {
        const Size s = n->getContentSize();
        return n->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
    }
protected:
    std::set<std::string> filesUnder(const std::string& dir) {
        std::set<std::string> out;
        // Paths relative to `dir`, directories included: "writable" and "writable/x.png" are two
        // entries.
        for (const auto& e : fs::recursive_directory_iterator(dir)) out.insert(fs::relative(e.path(), dir).string());
        return out;
    }
    std::set<std::string> cacheFiles() {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(h.writableDir()))
            if (e.path().filename().string().rfind("moregames_cache_", 0) == 0) out.insert(e.path().filename().string());
        return out;
    }

    // Must stay ahead of `h`: members are built in the order of their declaration, and the
    // harness's options are made from this path.
    std::string outer;
    mbtest::Harness h;
    FeedServer server;
    FakeHost host;
    HttpClient::Settings saved;
    Scene* scene = nullptr;
    Layer* parent = nullptr;
    kids::KSPopLayer* below = nullptr;
};

TEST_F(MoreGames, AFullFeedBecomesReadyWithEveryIconTaggedLaidOutAndCached) {
    const std::vector<App> list = apps(3);
    server.serve("/feed", feedOf(list));
    MoreGame* mg = start();
    EXPECT_TRUE(h.log().contains("Begin loading http..."));
    EXPECT_FALSE(mg->isLoaded());
    h.step();   // the feed arrives at the first frame after its request
    EXPECT_TRUE(mg->isLoaded());
    EXPECT_TRUE(h.log().contains("Complete loading http..."));
    EXPECT_FALSE(mg->isReady());
    h.step();   // and the icons at the next one
    ASSERT_TRUE(mg->isReady());
    // The host's address was "/feed?id=demo": the catalogue adds format=json to the query it finds
    // there.
    EXPECT_EQ(server.requests().front(), "/feed?format=json&id=demo");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(server.count("/icons/app" + std::to_string(i) + ".png"), 1);

    ASSERT_EQ(mg->entries().size(), 3u);
    MoreGameContentView* list_ = mg->list();
    ASSERT_NE(list_, nullptr);
    EXPECT_EQ(list_->getViewSize(), Size(mg->panel()->getContentSize().width - 80, mg->panel()->getContentSize().height - 80));
    const Size B = mg->entries()[0]->background()->getContentSize();
    const Size G = mg->entries()[0]->button()->getContentSize();
    // The factor that makes a background and a button side by side fill the view's width. For
    // instance, widths of 600 and 200 in a view 720 wide would give 0.9.
    const float f = list_->getViewSize().width / (B.width + G.width);
    // Three short rows: the list is as tall as the view and the rows start at its top.
    const float H = list_->getViewSize().height;
    // The row places expected below are measured from the view's height, which is right only while
    // the rows are shorter than the view.
    ASSERT_LT(3 * G.height * f, H);
    EXPECT_FLOAT_EQ(list_->getMaxScrollOffset(), 0);
    for (int i = 0; i < 3; ++i) {
        MoregameEntry* e = mg->entries()[static_cast<std::size_t>(i)].get();
        SCOPED_TRACE(i);
        // y grows upwards, so row i has its centre i and a half rows below the top. Rows 100 high
        // in a view 700 high would stand at 650, 550 and 450.
        const float y = H - (i * G.height * f + G.height / 2);
        // Icons take their tags in the order they arrive.
        EXPECT_GE(e->icon()->getTag(), 7001);
        EXPECT_LE(e->icon()->getTag(), 7003);
        EXPECT_EQ(e->background()->getTag(), 8001 + i);
        EXPECT_EQ(e->button()->getTag(), 9001 + i);
        EXPECT_EQ(e->label()->getTag(), 10001 + i);
        EXPECT_EQ(e->background()->getZOrder(), 1000020);
        EXPECT_EQ(e->button()->getZOrder(), 1000020);
        EXPECT_EQ(e->label()->getZOrder(), 1000030);
        EXPECT_EQ(e->icon()->getZOrder(), 1000040);
        EXPECT_FLOAT_EQ(e->background()->getScale(), f);
        EXPECT_FLOAT_EQ(e->button()->getScale(), f);
        EXPECT_NEAR(e->background()->getPositionX(), B.width * f / 2, 1e-3);
        EXPECT_NEAR(e->button()->getPositionX(), G.width * f / 2 + B.width * f, 1e-3);
        EXPECT_NEAR(e->label()->getPositionX(), B.width * f * 0.6f, 1e-3);
        // Half of the 128-unit icon box checked below, so the box begins at the row's left edge.
        EXPECT_NEAR(e->icon()->getPositionX(), 64 * f, 1e-3);
        for (Node* n : {static_cast<Node*>(e->background()), static_cast<Node*>(e->button()),
                        static_cast<Node*>(e->label()), static_cast<Node*>(e->icon())})
            EXPECT_NEAR(n->getPositionY(), y, 1e-3);
        EXPECT_EQ(e->label()->getString(), "App " + std::to_string(i));
        EXPECT_EQ(e->label()->getColor(), Color3B(0, 0, 0));
        EXPECT_EQ(e->label()->getFontName(), "Helvetica");
        // Each icon fits the row's icon box, whatever its own size.
        const Size s = e->icon()->getContentSize();
        EXPECT_NEAR(std::max(s.width, s.height) * e->icon()->getScale(), 128 * f, 1e-3);
    }
    EXPECT_EQ(cacheFiles(), (std::set<std::string>{"moregames_cache_app0.png", "moregames_cache_app1.png",
                                                   "moregames_cache_app2.png"}));
}

TEST_F(MoreGames, ALongListScrollsBetweenItsEndsAndDarkensTheRowUnderTheFinger) {
    MoreGame* mg = shownWith(apps(12));
    MoreGameContentView* v = mg->list();
    const Size G = mg->entries()[0]->button()->getContentSize();
    const float row = G.height * mg->entries()[0]->button()->getScale();
    // The offset runs from the view's height minus H, where the top shows, up to 0 at the bottom.
    // With a view of 700 and rows adding up to 1200, that would be from -500 to 0.
    const float H = 12 * row;
    ASSERT_GT(H, v->getViewSize().height);
    EXPECT_FLOAT_EQ(v->getMaxScrollOffset(), H - v->getViewSize().height);
    EXPECT_EQ(v->getContainerSize().height, H);
    EXPECT_FLOAT_EQ(v->getContentOffset().y, v->getViewSize().height - H);   // at the top: row 0 shows
    // Both points are fixed in world space once, so they stay where they are while the list moves
    // beneath them.
    const Vec2 top = v->convertToWorldSpace(Vec2(v->getViewSize().width * 0.4f, v->getViewSize().height - 40));
    const Vec2 low = v->convertToWorldSpace(Vec2(v->getViewSize().width * 0.4f, 60));

    // A finger on a row darkens it until it lets go.
    MoregameEntry* first = mg->entries()[0].get();
    ASSERT_TRUE(first->backgroundContains(top));
    h.down(0, top);
    h.step();
    EXPECT_EQ(first->background()->getProgramName(), Utils::kGrayProgram);
    EXPECT_EQ(first->icon()->getProgramName(), Utils::kGrayProgram);
    h.up(0, top);
    h.step();
    EXPECT_EQ(first->background()->getProgramName(), Program::kPositionTextureColor);
    EXPECT_TRUE(host.opened.empty());   // the row is not its get-it button

    // Dragging up shows the later rows; a flick past the end stops at the end.
    h.drag(low, top, 0.5);
    const float moved = v->getContentOffset().y;
    // The offset must have left its starting value by more than 200 units, so the drag scrolled
    // the list and was not taken for a press.
    EXPECT_GT(moved, v->getViewSize().height - H + 200);
    // Four throws of 2000 units in 0.1 s each push against the end, then two seconds let the list
    // settle. The half unit of slack below allows for rounding.
    for (int i = 0; i < 4; ++i) h.drag(low, low + Vec2(0, 2000), 0.1);
    h.advance(2);
    EXPECT_LE(v->getContentOffset().y, 0.5f);
    EXPECT_GE(v->getContentOffset().y, v->getViewSize().height - H - 0.5f);
    for (int i = 0; i < 4; ++i) h.drag(top, top - Vec2(0, 2000), 0.1);
    h.advance(2);
    EXPECT_GE(v->getContentOffset().y, v->getViewSize().height - H - 0.5f);
    // The drags began on rows too, and none may leave a button darkened once the finger is gone.
    for (const auto& e : mg->entries()) EXPECT_EQ(e->button()->getProgramName(), Program::kPositionTextureColor);
}

TEST_F(MoreGames, TheShowingSpringsOpenOverEverythingAndClosesToBeShownAgain) {
    MoreGame* mg = readyWith(apps(2));
    h.log().clear();
    MoreGame::Get(parent)->Show();
    ASSERT_TRUE(mg->isShown());
    // Kept in locals so that the end of the test can tell whether the next showing uses the same
    // panel or a new one.
    ColorLayer* backdrop = mg->backdrop();
    Sprite* panel = mg->panel();
    EXPECT_EQ(backdrop->getParent(), parent);
    EXPECT_EQ(backdrop->getZOrder(), 999990);
    EXPECT_EQ(backdrop->getTag(), 5000);
    EXPECT_EQ(backdrop->getOpacity(), 128);
    const Size visible = Director::instance().getVisibleSize();
    EXPECT_EQ(backdrop->getContentSize(), Size(visible.width * 2, visible.height * 2));
    EXPECT_EQ(panel->getParent(), parent);
    EXPECT_EQ(panel->getZOrder(), 1000000);
    EXPECT_EQ(panel->getTag(), 6000);
    EXPECT_EQ(panel->getPosition(), Vec2(parent->getContentSize().width / 2, parent->getContentSize().height / 2));
    EXPECT_EQ(panel->texturePath(), "moregames/ipad/bg.png");
    EXPECT_EQ(mg->closeButton()->getParent(), panel);
    EXPECT_EQ(mg->closeButton()->getTag(), 12000);
    EXPECT_EQ(mg->closeButton()->getZOrder(), 1000050);
    EXPECT_EQ(mg->closeButton()->getPosition(), Vec2(20, 725));
    EXPECT_EQ(mg->list()->getParent(), panel);
    EXPECT_EQ(mg->list()->getTag(), 11000);
    EXPECT_EQ(mg->list()->getZOrder(), 1000010);
    EXPECT_EQ(mg->list()->getPosition(), Vec2(panel->getContentSize().width / 2, panel->getContentSize().height / 2));
    EXPECT_TRUE(host.boxes.empty());

    // The spring: from half size past full size and back to it in 0.6 s.
    EXPECT_FLOAT_EQ(panel->getScale(), 0.5f);
    float highest = 0;
    // 36 frames are the 0.6 s of the spring. The largest scale is collected on the way because the
    // overshoot cannot be seen in the final value.
    for (int i = 0; i < 36; ++i) {
        h.step();
        highest = std::max(highest, panel->getScale());
    }
    EXPECT_GT(highest, 1.02f);
    EXPECT_FLOAT_EQ(panel->getScale(), 1.0f);

    // Above every other touch handler: the pop-up below hears nothing while it is open.
    TouchHandler* handler = Director::instance().touchDispatcher().findHandler(mg);
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->priority(), -1000000);
    EXPECT_TRUE(handler->swallows());
    const std::size_t belowClaims = 0;
    // A point near the corner, away from the catalogue's buttons, since touches there must be kept
    // from the pop-up below as well.
    h.tap(Vec2(10, 10));
    EXPECT_EQ(Director::instance().touchDispatcher().findHandler(below)->claimedCount(), belowClaims);

    // Close: the button bounces, then everything leaves the parent.
    h.tap(centre(mg->closeButton()));
    h.tap(centre(mg->closeButton()));   // a second tap while it bounces changes nothing
    EXPECT_TRUE(mg->isShown());
    h.advance(0.25);
    EXPECT_FALSE(mg->isShown());
    EXPECT_EQ(backdrop->getParent(), nullptr);
    EXPECT_EQ(panel->getParent(), nullptr);
    EXPECT_EQ(mg->closeButton()->getParent(), nullptr);
    EXPECT_EQ(mg->list()->getParent(), nullptr);
    // Two taps came during one bounce. If the second had started a bounce from the enlarged
    // button, it would have come to rest too big.
    EXPECT_FLOAT_EQ(mg->closeButton()->getScale(), 1.0f);

    // Touches go to the scene again, and the same nodes come back on the next showing.
    h.down(0, Vec2(10, 10));
    h.step();
    // Read while the finger is still down, as the pop-up holds its claim then.
    EXPECT_EQ(Director::instance().touchDispatcher().findHandler(below)->claimedCount(), 1u);
    h.up(0, Vec2(10, 10));
    h.step();
    MoreGame::Get(parent)->Show();
    EXPECT_EQ(mg->panel(), panel);
    EXPECT_EQ(panel->getParent(), parent);
    EXPECT_EQ(mg->list()->getParent(), panel);
}

TEST_F(MoreGames, GetItOpensTheStoreOnceAndReportsTheClick) {
    const std::vector<App> list = apps(3);
    MoreGame* mg = shownWith(list);
    // Not the first row, so that a mix-up of row numbers would open the wrong address and show.
    MoregameEntry* second = mg->entries()[1].get();
    const float scale = second->button()->getScale();
    const Vec2 at = centre(second->button());
    h.tap(at);
    h.tap(at);   // a fast second tap
    EXPECT_TRUE(host.opened.empty());   // the button bounces first
    EXPECT_GT(second->button()->getScale(), scale);
    h.advance(0.25);
    // Comparing the whole list also proves that the fast second tap opened nothing more.
    EXPECT_EQ(host.opened, std::vector<std::string>{list[1].url});
    // The click report is a network request and is given a frame to reach the server.
    h.step();
    EXPECT_EQ(server.count("/click/1"), 1);
    EXPECT_FLOAT_EQ(second->button()->getScale(), scale);
    // A cancelled touch on a button is not a press.
    h.down(0, centre(mg->entries()[0]->button()));
    h.step();
    h.cancel(0);
    h.advance(0.3);
    EXPECT_EQ(host.opened.size(), 1u);
    EXPECT_EQ(server.count("/click/0"), 0);
}

// With the grown-ups' gate on, the store opens and the click is reported only once it is passed.
TEST_F(MoreGames, GetItWaitsForTheGrownUpsGateBeforeTheStoreAndTheReport) {
    host.gate = true;
    const std::vector<App> list = apps(3);
    MoreGame* mg = shownWith(list);
    const Vec2 at = centre(mg->entries()[1]->button());
    h.tap(at);
    h.advance(0.25);
    // Asked for after the button's bounce, the moment at which the store would otherwise have
    // opened.
    ParentalGate* gate = ParentalGate::current();
    ASSERT_NE(gate, nullptr);
    EXPECT_GT(gate->getZOrder(), mg->panel()->getZOrder());
    EXPECT_TRUE(host.opened.empty());
    h.step();
    EXPECT_EQ(server.count("/click/1"), 0);
    // A wrong number: the gate closes, the catalogue stays, nothing goes out.
    h.tap(gate->choiceCentre((gate->rightChoice() + 1) % ParentalGate::kChoices));
    // Past the bounce of the row's button as well, so the next tap at the same place finds it
    // ready.
    h.advance(0.3);
    EXPECT_EQ(ParentalGate::current(), nullptr);
    EXPECT_TRUE(host.opened.empty());
    EXPECT_EQ(server.count("/click/1"), 0);
    EXPECT_NE(mg->panel()->getParent(), nullptr);
    // Asked again and answered right: the store opens, the click is reported.
    h.tap(at);
    h.advance(0.25);
    // Fetched again, because the earlier pointer belonged to the gate that has closed.
    gate = ParentalGate::current();
    ASSERT_NE(gate, nullptr);
    h.tap(gate->choiceCentre(gate->rightChoice()));
    // Nothing is advanced between the tap and this check: the right answer opens the store without
    // a further bounce.
    EXPECT_EQ(host.opened, std::vector<std::string>{list[1].url});
    h.step();
    EXPECT_EQ(server.count("/click/1"), 1);
    EXPECT_EQ(ParentalGate::current(), nullptr);
}

TEST_F(MoreGames, TwoFingersAndACancelledDragLeaveTheListWhole) {
    MoreGame* mg = shownWith(apps(12));
    MoreGameContentView* v = mg->list();
    // One finger starts on a row's background and the other on a get-it button, so a scroll and a
    // button press are under way together.
    const Vec2 a = centre(mg->entries()[0]->background());
    const Vec2 b = centre(mg->entries()[2]->button());
    h.down(1, a);
    h.step();
    h.down(2, b);
    h.step();
    for (int i = 1; i <= 10; ++i) {
        h.move(1, a + Vec2(0, 30.0f * i));
        h.move(2, b + Vec2(0, 20.0f * i));
        h.step();
    }
    h.cancel(1);   // the game went to the background mid-drag
    h.step();
    // Lifted where its last move left it: 20 units in each of ten frames make 200.
    h.up(2, b + Vec2(0, 200));
    h.advance(2);
    EXPECT_GE(v->getContentOffset().y, v->getViewSize().height - v->getContainerSize().height - 0.5f);
    EXPECT_LE(v->getContentOffset().y, 0.5f);
    for (const auto& e : mg->entries()) EXPECT_EQ(e->background()->getProgramName(), Program::kPositionTextureColor);
    EXPECT_TRUE(mg->isShown());
    // The list still answers a plain tap on a get-it button.
    h.tap(centre(mg->entries()[0]->button()));
    h.advance(0.3);
    // Whether the second finger's release also counted as a press is left open, so one or two
    // openings are accepted; the plain tap must account for at least one.
    EXPECT_LE(host.opened.size(), 2u);
    EXPECT_FALSE(host.opened.empty());
}

TEST_F(MoreGames, OnlyWebAddressesOfTheFeedAreHandedOn) {
    std::vector<App> list = apps(3);
    // The first two apps have a wrong scheme in both addresses. The third has a good one in
    // capitals, which must be recognised whatever its case and passed on unchanged.
    list[0].url = "javascript:alert(1)";
    list[0].click = "file:///etc/passwd";
    list[1].url = "market://details?id=x";
    list[1].click = "ftp://127.0.0.1/x";
    list[2].url = "HTTPS://store.example/ok";
    MoreGame* mg = shownWith(list);
    for (int i = 0; i < 3; ++i) {
        h.tap(centre(mg->entries()[static_cast<std::size_t>(i)]->button()));
        h.advance(0.3);
    }
    EXPECT_EQ(host.opened, std::vector<std::string>{"HTTPS://store.example/ok"});
    EXPECT_EQ(server.count("/click/2"), 1);
    // Two lines of each kind, from the first two apps: the store address and the click address are
    // judged and logged separately.
    EXPECT_EQ(h.log().countContaining("is not a web address; not opened"), 2);
    EXPECT_EQ(h.log().countContaining("is not a web address; not sent"), 2);
}

TEST_F(MoreGames, ASecondRunWithEveryIconCachedIsReadyAsSoonAsTheFeedArrives) {
    readyWith(apps(3));
    ASSERT_EQ(cacheFiles().size(), 3u);
    const auto before = server.requests().size();
    // Drops the catalogue in memory but not its files, which are all that the second run has to go
    // by.
    MoreGame::resetForTests();   // the next start of the game, on the same writable directory
    MoreGame* mg = start();
    // One frame is enough here, whereas a first run needs a second one for the icons.
    h.step();
    EXPECT_TRUE(mg->isReady());
    EXPECT_EQ(server.requests().size(), before + 1);   // the feed, and no icon
    // Cached icons are taken in feed order, so the first row gets the first tag for certain; over
    // the network the order of arrival decides.
    EXPECT_EQ(mg->entries()[0]->icon()->getTag(), 7001);
}

TEST_F(MoreGames, AFeedWithoutAppsShowsComingSoonAtOnce) {
    // `fail` marks bodies that are no JSON object at all, which are logged as a failure. An object
    // without usable apps is an empty catalogue and logs no such line. Both kinds end ready and
    // without a list.
    struct Case { const char* body; bool fail; };
    const Case cases[] = {
        {"[{\"name\":\"a\"}]", true}, {"\"apps\"", true}, {"not json at all {", true}, {"", true},
        {"{\"apps\": []}", false}, {"{\"apps\": 5}", false}, {"{}", false},
        {"{\"apps\": [{\"name\": \"no address\"}, 7]}", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        MoreGame::resetForTests();
        // The log is shared by the cases, and the failure line is counted for this one alone.
        h.log().clear();
        server.serve("/feed", c.body);
        MoreGame* mg = start();
        h.step();
        ASSERT_TRUE(mg->isReady());
        EXPECT_EQ(mg->list(), nullptr);
        EXPECT_EQ(h.log().count("GetMoreGame Fail"), c.fail ? 1 : 0);
        MoreGame::Get(parent)->Show();
        h.advance(0.7);
        ASSERT_NE(mg->comingSoon(), nullptr);
        EXPECT_EQ(mg->comingSoon()->getString(), "Coming Soon...");
        EXPECT_EQ(mg->comingSoon()->getParent(), mg->panel());
        EXPECT_EQ(mg->comingSoon()->getTag(), 13000);
        EXPECT_EQ(mg->comingSoon()->getZOrder(), 1000060);
        EXPECT_EQ(mg->comingSoon()->getFontName(), "Helvetica-Bold");
        EXPECT_EQ(mg->comingSoon()->getColor(), Color3B(255, 255, 255));
        h.tap(centre(mg->closeButton()));
        h.advance(0.25);
        EXPECT_FALSE(mg->isShown());
        EXPECT_EQ(mg->comingSoon()->getParent(), nullptr);
    }
}

TEST_F(MoreGames, EntriesLackingATextAreLeftOutWithALogLine) {
    std::vector<App> list = apps(3);
    std::string feed = feedOf(list);
    // App 1 loses its click report, and an app that is only a name comes first.
    const std::string click1 = ",\"click_callback\":" + jsonText(list[1].click);
    feed.replace(feed.find(click1), click1.size(), "");
    // Put in front, this entry moves the others up by one: App 0 becomes number 1 of the feed and
    // App 1 number 2, which are the numbers the log lines use.
    feed.insert(feed.find('[') + 1, "{\"name\":\"only a name\", \"url\": 3},");
    server.serve("/feed", feed);
    MoreGame* mg = start();
    ASSERT_TRUE(stepUntil([&] { return mg->isReady(); }));
    ASSERT_EQ(mg->entries().size(), 2u);
    EXPECT_EQ(mg->entries()[0]->name(), "App 0");
    EXPECT_EQ(mg->entries()[1]->name(), "App 2");
    EXPECT_EQ(mg->entries()[1]->index(), 1);   // no hole where the others were
    // The entry does have a "url", but it is a number; a value that is not text counts as lacking.
    EXPECT_EQ(h.log().count("more games: app 0 of the feed skipped: it has no \"url\""), 1);
    EXPECT_EQ(h.log().count("more games: app 2 of the feed skipped: it has no \"click_callback\""), 1);
}

TEST_F(MoreGames, AFailedFeedIsAskedAgainAfterGrowingDelaysOneRequestAtATime) {
    server.serve("/feed", feedOf(apps(1)));
    // After serve(), which would otherwise clear the fault again.
    server.fail("/feed", FeedServer::Fault::Status500);
    MoreGame* mg = start();
    // When each feed request went out, in virtual seconds (the server may see it within that frame
    // or at the start of the next, when the frame waits for its answer).
    std::vector<double> at;
    const double t0 = h.now();
    // 200 seconds of frames. The delays 1, 2, 4, 8, 16, 32, 60 and 60 add up to 183 s, so eight
    // repeats fit and the ninth, due at 243 s, does not.
    for (int frame = 0; frame < 60 * 200; ++frame) {
        const bool before = mg->isRequesting();
        h.step();
        // Only the change from idle to requesting is noted, so a request that stays open over
        // several frames counts once.
        if (!before && mg->isRequesting()) at.push_back(h.now() - t0);
    }
    h.step();
    EXPECT_FALSE(mg->isLoaded());
    ASSERT_GE(at.size(), 8u);
    // One more than noted: the request made by start() was already open when the loop began.
    EXPECT_EQ(server.count("/feed"), static_cast<int>(at.size()) + 1);   // every one reached the server
    // Each answer comes at the start of the next frame, which already counts towards the wait:
    // the requests are the delays apart, the first one second after the start.
    EXPECT_NEAR(at[0], 1, 0.5 * mbtest::Harness::kFrame);
    // The delay doubles until it would pass 60: after 32 comes 60, not 64, and it stays there.
    const double expected[] = {2, 4, 8, 16, 32, 60, 60};
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_NEAR(at[i + 1] - at[i], expected[i], 0.5 * mbtest::Harness::kFrame) << "gap " << i;
    EXPECT_TRUE(h.log().contains("more games: the feed is asked for again in 60 s"));

    // A press of the button asks at once, and only once however often it is pressed.
    host.boxes.clear();
    const int before = server.count("/feed");
    // The first call sends a request and the other two find it open. Each still shows its box,
    // hence three boxes for one request.
    for (int i = 0; i < 3; ++i) MoreGame::Get(parent)->Show();
    h.step();
    EXPECT_EQ(server.count("/feed"), before + 1);
    EXPECT_EQ(host.boxes.size(), 3u);
    EXPECT_EQ(host.boxes.front(), "More Games|Downloading More Games! Please try again later.|Ok");
    EXPECT_FALSE(mg->isShown());

    // Once the feed answers, the delays start again from one second next time.
    server.serve("/feed", feedOf(apps(1)));
    MoreGame::Get(parent)->Show();
    ASSERT_TRUE(stepUntil([&] { return mg->isReady(); }));
    EXPECT_FLOAT_EQ(mg->nextRetryDelay(), 1);
}

TEST_F(MoreGames, EachWayAFeedFailsIsSurvivedAndAskedAgain) {
    // `arm` sets the fault up and `says` is the reason expected in the log. Where it is empty,
    // only the start of the log line is checked and the reason is left open.
    struct Case { const char* what; std::function<void()> arm; std::string says; };
    const std::string good = feedOf(apps(1));
    const Case cases[] = {
        {"500", [&] { server.fail("/feed", FeedServer::Fault::Status500); }, "HTTP status 500"},
        {"reset", [&] { server.fail("/feed", FeedServer::Fault::Reset); }, "Recv failure"},
        {"truncated", [&] { server.fail("/feed", FeedServer::Fault::Truncated); }, ""},
        {"stalled", [&] { server.fail("/feed", FeedServer::Fault::Stall); shortTimeOut(true); }, "Operation timed out"},
        {"oversized",
         [&] { server.serve("/feed", "{\"apps\": [], \"pad\": \"" + std::string(MoreGame::kMaxFeedBytes, 'x') + "\"}"); },
         "response body is larger than the limit of " + std::to_string(MoreGame::kMaxFeedBytes) + " bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MoreGame::resetForTests();
        // Served before the fault is armed, because fail() keeps the body and the truncated case
        // needs one to cut short.
        server.serve("/feed", good);
        c.arm();
        h.log().clear();
        MoreGame* mg = start();
        // The request may or may not have reached the server by now, so the check at the end asks
        // for more than this count, not for an exact number.
        const int first = server.count("/feed");
        h.step();
        // Back to the long limit before the feed is asked for again, so that the good answer is
        // not cut off.
        shortTimeOut(false);
        EXPECT_FALSE(mg->isLoaded());
        EXPECT_TRUE(h.log().contains("more games: feed request failed: " + c.says));
        EXPECT_TRUE(h.log().contains("more games: the feed is asked for again in 1 s"));
        server.serve("/feed", good);
        MoreGame::Get(parent)->Show();   // the message box, and a new request at once
        EXPECT_EQ(host.boxes.size(), 1u);
        host.boxes.clear();
        ASSERT_TRUE(stepUntil([&] { return mg->isReady(); }, 5));
        EXPECT_GT(server.count("/feed"), first);
    }
}

TEST_F(MoreGames, ABadIconIsNeitherCachedNorShownAndTheCatalogueWaits) {
    // The last three kinds arrive complete and with status 200, so there the catalogue has to
    // judge the bytes themselves.
    struct Case { const char* what; std::function<void(const std::string&)> arm; };
    const Case cases[] = {
        {"500", [&](const std::string& p) { server.fail(p, FeedServer::Fault::Status500); }},
        {"reset", [&](const std::string& p) { server.fail(p, FeedServer::Fault::Reset); }},
        {"truncated", [&](const std::string& p) { server.fail(p, FeedServer::Fault::Truncated); }},
        {"stalled", [&](const std::string& p) { server.fail(p, FeedServer::Fault::Stall); shortTimeOut(true); }},
        {"not a picture", [&](const std::string& p) { server.serve(p, "<html>hello</html>", "image/png"); }},
        {"broken picture", [&](const std::string& p) { server.serve(p, mgtest::pngFixture("corrupt.png"), "image/png"); }},
        {"oversized", [&](const std::string& p) {
             // A real picture followed by padding: nothing but its size speaks against it.
             server.serve(p, mgtest::pngFixture("disc.png") + std::string(MoreGame::kMaxIconBytes, '\0'), "image/png");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MoreGame::resetForTests();
        // An icon cached by the case before would be read from disk, and the fault on the server
        // would never be met.
        fs::remove_all(h.writableDir());
        fs::create_directories(h.writableDir());
        const std::vector<App> list = apps(3);
        // Has to follow apps(), which serves a good picture on this very path and would clear the
        // fault.
        c.arm("/icons/app1.png");
        server.serve("/feed", feedOf(list));
        host.boxes.clear();
        MoreGame* mg = start();
        // Twice the half-second limit, so the stalled icon has failed by now.
        h.advance(1.0);
        shortTimeOut(false);
        EXPECT_TRUE(mg->isLoaded());
        EXPECT_FALSE(mg->isReady());
        // The icons on either side arrive as usual: one bad icon spoils its own row only, though
        // the catalogue as a whole stays unready.
        EXPECT_NE(mg->entries()[0]->icon(), nullptr);
        EXPECT_EQ(mg->entries()[1]->icon(), nullptr);
        EXPECT_NE(mg->entries()[2]->icon(), nullptr);
        EXPECT_EQ(cacheFiles(), (std::set<std::string>{"moregames_cache_app0.png", "moregames_cache_app2.png"}));
        MoreGame::Get(parent)->Show();
        EXPECT_FALSE(mg->isShown());
        EXPECT_EQ(host.boxes.size(), 1u);
    }
}

TEST_F(MoreGames, CacheNamesStayInTheWritableDirectory) {
    // An empty `name` means that the last part of the address is not fit for a file name, so a
    // made-up one beginning with "moregames_cache_icon_" is expected instead.
    struct Case { std::string icon, name; };
    const std::string base = server.url("");
    // The name is what follows the last slash or backslash of the whole address, its query
    // included, which is why "icon.png?path=../../../escape" comes out as "escape".
    const Case cases[] = {
        {base + "/icons/plain-name_1.png", "moregames_cache_plain-name_1.png"},
        {base + "/icons\\sub\\back.png", "moregames_cache_back.png"},            // backslashes count as slashes
        {base + "/icons/q.png?size=128&v=2", "moregames_cache_q.png?size=128&v=2"},
        {base + "/icons/..", ""},
        {base + "/icons/.", ""},
        {base + "/icons/", ""},
        {base + "/icons/..%2F..%2Fescape.png", ""},
        {base + "/icons\\..\\..\\", ""},
        {base + "/icons/.hidden.png", ""},
        {base + "/icons/tab\there.png", ""},
        {base + "/icons/" + std::string(300, 'a') + ".png", ""},
        {base + "/icons/icon.png?path=../../../escape", "moregames_cache_escape"},
    };
    std::set<std::string> names;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.icon.substr(0, 80));
        const std::string name = MoregameEntry::cacheFileName(c.icon);
        if (!c.name.empty()) EXPECT_EQ(name, c.name);
        else EXPECT_TRUE(name.rfind("moregames_cache_icon_", 0) == 0) << name;
        EXPECT_EQ(name.find('/'), std::string::npos);
        EXPECT_LE(name.size(), 150u);
        EXPECT_EQ(MoregameEntry::cacheFileName(c.icon), name);   // the same name on every run
        // Collected to show that the made-up names differ too; two icons with one name would
        // overwrite each other's file.
        names.insert(name);
    }
    EXPECT_EQ(names.size(), std::size(cases));   // no two icons share a file

    // Served and loaded: every file lands in the writable directory, nothing beside it.
    std::vector<App> list;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        list.push_back(App{"App", "https://store.example/", server.url("/click"), cases[i].icon});
    }
    // Whatever path each address reaches at the server, it gets a picture.
    for (const char* p : {"/icons/plain-name_1.png", "/icons\\sub\\back.png", "/icons/q.png", "/icons/..", "/icons/",
                          "/", "/escape.png", "/icons/..%2F..%2Fescape.png", "/icons/../../escape.png",
                          "/icons/.hidden.png", "/icons/icon.png", "/icons\\..\\..\\"})
        server.serve(p, mgtest::pngFixture("white.png"), "image/png");
    server.serve("/icons/" + std::string(300, 'a') + ".png", mgtest::pngFixture("white.png"), "image/png");
    server.serve("/feed", feedOf(list));
    start();
    h.advance(1.0);
    std::set<std::string> outside = filesUnder(outer);
    // The set holds everything below `outer`, the writable directory itself included, so each path
    // has to begin with that directory's name.
    for (const std::string& f : outside) EXPECT_EQ(f.rfind("writable", 0), 0u) << f;
    for (const auto& e : fs::directory_iterator(h.writableDir())) {
        // A name with a separator left in it would have made a subdirectory here.
        EXPECT_TRUE(e.is_regular_file()) << e.path();
        EXPECT_EQ(e.path().filename().string().rfind("moregames_cache_", 0), 0u) << e.path();
    }
    // Keeps the two loops above from passing merely because no icon was stored.
    EXPECT_GE(cacheFiles().size(), 3u);
}

TEST_F(MoreGames, WithoutAFeedAddressNothingIsAskedAndTheButtonSaysSo) {
    // SetUp has filled the address in; it is emptied before start() reads it.
    host.feed.clear();
    MoreGame* mg = start();
    // Longer than the first retry delay of one second, so this covers a repeated request as well
    // as the first.
    h.advance(3);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(h.log().contains("more games: no feed address is set"));
    MoreGame::Get(parent)->Show();
    EXPECT_EQ(host.boxes.size(), 1u);
    EXPECT_FALSE(mg->isShown());
}

TEST_F(MoreGames, TheSceneGoingAwayWhileShownLeavesNoTrapForTouches) {
    MoreGame* mg = shownWith(apps(2));
    // The scene is replaced without the close button being pressed, so the catalogue has to notice
    // by itself and give up its place in front of the other touch handlers.
    Scene* next = h.run(Scene::create());
    h.step(2);
    kids::KSPopLayer* other = kids::KSPopLayer::create(Color4B(0, 0, 0, 0));
    next->addChild(other);
    h.step();
    h.down(0, Vec2(100, 100));
    h.step();
    EXPECT_EQ(Director::instance().touchDispatcher().findHandler(other)->claimedCount(), 1u);
    EXPECT_FALSE(mg->isShown());
    h.up(0, Vec2(100, 100));
    h.step();
}

} // namespace

namespace {

// Searches the tree depth first and returns the first button whose normal picture has this path,
// or null. A button with another picture, or none, is passed over but its children are still
// searched.
kids::KSButton* buttonShowing(Node* root, const std::string& picture) {
    if (!root) return nullptr;
    if (auto* b = dynamic_cast<kids::KSButton*>(root))
        if (b->getNormalImage() && b->getNormalImage()->texturePath() == picture) return b;
    for (Node* child : root->getChildren())
        if (kids::KSButton* b = buttonShowing(child, picture)) return b;
    return nullptr;
}

// The game's own start-up loads the catalogue; the home screen's and the map menu's buttons show it.
TEST(MoreGamesInTheGame, LoadedAtStartUpAndShownFromTheHomeScreenAndTheMapMenu) {
    mbtest::Harness h;
    FeedServer server;
    FakeHost host;
    ScriptedAdsBackend ads;
    MoreGame::resetForTests();
    HostServices::setCurrent(&host);
    AdsManager::getInstance()->setBackend(&ads);
    AdsHelper::shareAdsHelper()->resetForTests();
    SoundPlayer* sound = Singleton<SoundPlayer>::getInstance();
    // The player is shared and an earlier test may have left it silent, while the tap on the
    // button below must be heard.
    if (!sound->m_audioOn) sound->switchAudio();
    server.serve("/icons/a.png", mgtest::pngFixture("disc.png"), "image/png");
    server.serve("/feed", feedOf({App{"A", "https://store.example/a", server.url("/click/a"), server.url("/icons/a.png")}}));
    // Set before the launch, which is what asks for the feed.
    host.feed = server.url("/feed?from=game");
    {
        // The inner block ends the game while the server, the host and the ads bridge are still
        // there for it.
        AppDelegate app;
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        MoreGame* mg = MoreGame::instance();
        ASSERT_NE(mg, nullptr);
        EXPECT_TRUE(h.log().contains("Begin loading http..."));
        h.advance(6);   // splash, home screen, its buttons' arrival
        EXPECT_TRUE(mg->isReady());
        EXPECT_EQ(server.count("/feed"), 1);
        HomeScene* home = HomeScene::Get();
        ASSERT_NE(home, nullptr);

        // Emptied so that the sound looked for below belongs to this tap.
        h.audio().clearLines();
        h.tap(MoreGames::centre(home->moreButton()));
        EXPECT_TRUE(mg->isShown());
        EXPECT_EQ(mg->panel()->getParent(), home);
        EXPECT_TRUE(h.played("effect play Sound/button_common.mp3 loop=0 id=" + std::to_string(h.audio().lastEffectId())));
        h.advance(0.7);
        h.tap(MoreGames::centre(mg->closeButton()));
        h.advance(0.3);
        EXPECT_FALSE(mg->isShown());

        home->mapButtonWithIndex(6, 1);
        // The loading overlay over the map menu takes no touches until its ad wait is over
        // (4 s, then up to 6 s more with the test's silent ads bridge).
        h.advance(11.0);
        TWPopLayer* map = nullptr;
        // Picked by type and z-order together, as the home screen may have other pop-ups among its
        // children.
        for (Node* n : home->getChildren())
            if (auto* m = dynamic_cast<TWPopLayer*>(n); m && n->getZOrder() == 100) map = m;
        ASSERT_NE(map, nullptr);
        kids::KSButton* more = buttonShowing(map, "Image/Bg/S2/menu_more.png");
        ASSERT_NE(more, nullptr);
        h.tap(MoreGames::centre(more));
        EXPECT_TRUE(mg->isShown());
        // The same catalogue now hangs under the map menu: it goes to whichever parent asked for
        // it, not to the one it was first shown on.
        EXPECT_EQ(mg->panel()->getParent(), map);
        h.advance(0.7);
        h.tap(MoreGames::centre(mg->closeButton()));
        h.advance(0.3);
        EXPECT_FALSE(mg->isShown());
        // An empty scene takes the place of the home screen before `app` is destroyed.
        h.run(Scene::create());
        h.step(2);
    }
    // The same order as in the fixture's TearDown: the catalogue first, then the client, then the
    // bridge and the host, which are locals here and must not stay registered.
    MoreGame::resetForTests();
    HttpClient::instance().shutdown();
    AdsManager::getInstance()->setBackend(nullptr);
    HostServices::setCurrent(nullptr);
}

} // namespace
