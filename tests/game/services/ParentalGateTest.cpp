// The grown-ups' gate before an address leaves the game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/data/FileUtils.h"
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/HostServices.h"
#include "engine/platform/desktop/DesktopHost.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "kids/Singleton.h"
#include "kids/SoundPlayer.h"
#include "services/ParentalGate.h"
#include "support/Harness.h"

using namespace engine;

namespace {

// Stands in for the platform while a Gate test runs. It has no link to offer and swallows URL and
// message box requests, so the tests watch their own callback instead of a browser.
class GateHost : public HostServices {
public:
    // Answered by parentalGate(). A test that wants the setting off must clear it before it calls
    // guard().
    bool gate = true;
    std::string moreGamesUrl() override { return {}; }
    void openUrl(const std::string&) override {}
    void showMessageBox(const std::string&, const std::string&, const std::string&) override {}
    bool parentalGate() override { return gate; }
};

// A handler where the catalogue's pop-up sits, claiming every touch it is offered.
struct Catalogue : TouchDelegate {
    int began = 0;
    // The comma counts the touch first and then returns true, which is the claim.
    bool onTouchBegan(Touch*) override { return ++began, true; }
};

// Something else listening for the back key (a scene layer, which ends the game on it).
struct BackListener : KeypadDelegate {
    int heard = 0;
    void keyBackClicked() override { ++heard; }
};

class Gate : public ::testing::Test {
protected:
    // switchAudio() is a toggle, so it is called only when audio is off; otherwise it would
    // silence the spoken question that the first test looks for in the log.
    void SetUp() override {
        HostServices::setCurrent(&host);
        SoundPlayer* sound = Singleton<SoundPlayer>::getInstance();
        if (!sound->m_audioOn) sound->switchAudio();
        h.run(Scene::create());
        // The gate has to take touches ahead of a handler at this extreme priority for the checks
        // that began stays 0 to hold.
        Director::instance().touchDispatcher().addTargetedDelegate(&catalogue, -1000000, true);
        Director::instance().keypadDispatcher().addDelegate(&back);
    }
    // The dispatchers and the host pointer outlive the fixture, so its members are unhooked here
    // before they are destroyed.
    void TearDown() override {
        Director::instance().touchDispatcher().removeDelegate(&catalogue);
        Director::instance().keypadDispatcher().removeDelegate(&back);
        HostServices::setCurrent(nullptr);
    }
    // Asks for the gate, runs one step and returns the gate now showing, or null if there is none,
    // which is why callers assert on it first. Each run of the guarded action adds one to opened.
    ParentalGate* ask() {
        ParentalGate::guard(nullptr, "the page", [this] { ++opened; });
        h.step();
        return ParentalGate::current();
    }
    // Every label of the gate, joined.
    static std::string texts(ParentalGate* gate) {
        // The bar after each label lets a caller match a whole label: in "What is 3 × 4?|12|" a
        // search for "|12|" succeeds and one for "|2|" fails.
        std::string all;
        for (Node* n : gate->getChildren())
            if (auto* l = dynamic_cast<Label*>(n)) all += l->displayedText() + "|";
        return all;
    }

    // Declared first and so destroyed last, after the host and listeners below it.
    mbtest::Harness h;
    GateHost host;
    Catalogue catalogue;
    BackListener back;
    int opened = 0;
};

TEST_F(Gate, TheRightAnswerOpensAndTheQuestionIsShownAndSpoken) {
    ParentalGate* gate = ask();
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(opened, 0);
    const int a = gate->first(), b = gate->second();
    EXPECT_GE(a, 3);
    EXPECT_LE(b, 9);
    // Three different numbers, one of them the product.
    const std::vector<int>& c = gate->choices();
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[static_cast<size_t>(gate->rightChoice())], a * b);
    EXPECT_TRUE(c[0] != c[1] && c[1] != c[2] && c[0] != c[2]);
    const std::string shown = texts(gate);
    EXPECT_NE(shown.find("What is " + std::to_string(a) + " \u00d7 " + std::to_string(b) + "?"), std::string::npos) << shown;
    for (int n : c) EXPECT_NE(shown.find("|" + std::to_string(n) + "|"), std::string::npos) << shown;
    // The smaller factor comes first in the name, so 7 × 4 and 4 × 7 share gate_4_7.mp3.
    const std::string voice = "Sound/voiceover/gate_" + std::to_string(std::min(a, b)) + "_" + std::to_string(std::max(a, b)) + ".mp3";
    EXPECT_EQ(gate->voiceOver(), voice);
    // The space after the name ends the match there, and the count of 1 also rules out a repeat.
    EXPECT_EQ(h.audio().countStartingWith("effect play " + voice + " "), 1) << "the question is not spoken";
    EXPECT_TRUE(FileUtils::instance().exists(voice));

    h.tap(gate->choiceCentre(gate->rightChoice()));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(ParentalGate::current(), nullptr);
    EXPECT_TRUE(h.log().contains("parental gate: passed; the page is opened"));
    EXPECT_EQ(catalogue.began, 0) << "a touch on the gate reached the pop-up under it";
}

TEST_F(Gate, AWrongAnswerOrTheBackKeyClosesItAndNothingOpens) {
    ParentalGate* gate = ask();
    ASSERT_NE(gate, nullptr);
    // A touch beside the numbers does nothing, and goes no further.
    h.tap(Vec2(20, 20));
    EXPECT_EQ(ParentalGate::current(), gate);
    // With three choices, adding 2 and wrapping never lands on the right one: 0 gives 2, 1 gives
    // 0, 2 gives 1.
    const int wrong = (gate->rightChoice() + 2) % ParentalGate::kChoices;
    h.tap(gate->choiceCentre(wrong));
    EXPECT_EQ(ParentalGate::current(), nullptr);
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(h.log().contains("parental gate: wrong answer"));

    ASSERT_NE(ask(), nullptr);
    h.keyBack();
    h.step();
    EXPECT_EQ(ParentalGate::current(), nullptr);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(back.heard, 0) << "the back key went past the gate";
    EXPECT_TRUE(h.log().contains("parental gate: closed by the back key; the page is not opened"));
    EXPECT_EQ(catalogue.began, 0);
    // With the gate gone, the back key and touches reach the game again.
    h.keyBack();
    // Exactly one, so the earlier press was consumed by the gate and not merely delivered late.
    EXPECT_EQ(back.heard, 1);
    h.tap(Vec2(20, 20));
    EXPECT_EQ(catalogue.began, 1);
}

TEST_F(Gate, OneQuestionAtATime) {
    ParentalGate* gate = ask();
    ASSERT_NE(gate, nullptr);
    // Adding 10 tells the callbacks apart: a final 1 means only the first ran, 10 only the second,
    // 11 both.
    ParentalGate::guard(nullptr, "another page", [this] { opened += 10; });
    h.step();
    EXPECT_EQ(ParentalGate::current(), gate);
    h.tap(gate->choiceCentre(gate->rightChoice()));
    EXPECT_EQ(opened, 1);
}

TEST_F(Gate, WithTheSettingOffWhatItGuardsRunsAtOnce) {
    host.gate = false;
    ParentalGate::guard(nullptr, "the page", [this] { ++opened; });
    // Checked before any step, so the action must run inside guard() itself.
    EXPECT_EQ(opened, 1);
    h.step();
    EXPECT_EQ(ParentalGate::current(), nullptr);
    EXPECT_EQ(h.log().countContaining("parental gate"), 0);
}

TEST(GateSetting, TheDesktopHasItOnUnlessTheSettingsSayOff) {
    mbtest::Harness h;
    DesktopHost host;
    // A value inherited from the shell would override the settings file and decide the cases
    // below.
    unsetenv("MB_PARENTAL_GATE");
    const std::string file = FileUtils::instance().writableDir() + DesktopHost::kSettingsFile;
    EXPECT_TRUE(host.parentalGate()) << "no settings file";
    struct Case {
        const char* entry;
        bool on;
    };
    // The last case has a settings file without the gate's key, which must count as on.
    for (const Case& c : {Case{"<key>ParentalGate</key><false/>", false}, Case{"<key>ParentalGate</key><true/>", true},
                          Case{"<key>PrivacyPolicyURL</key><string>https://example.org/</string>", true}}) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the host reads it. One host serves all the cases, so its answer must follow the file as
        // it changes.
        std::ofstream(file, std::ios::trunc) << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" << c.entry << "</dict></plist>";
        EXPECT_EQ(host.parentalGate(), c.on) << c.entry;
    }
    // The file says off, so the true expected next can only come from the environment.
    std::ofstream(file, std::ios::trunc) << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>ParentalGate</key><false/></dict></plist>";
    setenv("MB_PARENTAL_GATE", "1", 1);
    EXPECT_TRUE(host.parentalGate()) << "the environment wins";
    setenv("MB_PARENTAL_GATE", "0", 1);
    EXPECT_FALSE(host.parentalGate());
    // The variable belongs to the whole process and would carry over into later tests.
    unsetenv("MB_PARENTAL_GATE");
}

}  // namespace
