#pragma once
// The grown-ups' gate before an address leaves the game (the privacy-policy page, a store of
// the more-games catalogue): a multiplication, spoken and shown, with three numbers to choose
// from. The right one lets the address go; a wrong one or the back key closes the gate and
// nothing is opened. It takes every touch while it is up, over the catalogue too. With the
// host's "ParentalGate" setting off, what it guards runs at once, as if there were no gate.

#include <functional>
#include <string>
#include <vector>

#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Node.h"

class ParentalGate : public engine::Node, public engine::TouchDelegate, public engine::KeypadDelegate {
public:
    // Under the catalogue's pop-up (-1000000) in the dispatch order, and drawn over it.
    static constexpr int kTouchPriority = -1000100;
    static constexpr int kZOrder = 2000000;
    static constexpr int kTag = 7357;
    static constexpr int kChoices = 3;

    // Runs `open` now when the host has no gate; otherwise shows the gate over `parent` (the
    // running scene when null) and runs `open` only once the right answer is chosen. `what`
    // names the address in the log. The gate showing already: nothing new is asked.
    static void guard(engine::Node* parent, const std::string& what, std::function<void()> open);

    // The gate now up in the running scene, or null.
    static ParentalGate* current();

    static ParentalGate* create(const std::string& what, std::function<void()> open);

    int first() const { return m_a; }
    int second() const { return m_b; }
    // The numbers offered, left to right, and which of them is the product.
    const std::vector<int>& choices() const { return m_choices; }
    int rightChoice() const { return m_right; }
    // The middle of choice `i` in world coordinates (for a finger to land on).
    engine::Vec2 choiceCentre(int i) const;
    // The voice-over of the question: "Sound/voiceover/gate_A_B.mp3" with A <= B.
    std::string voiceOver() const;

    // Choosing: the right one opens, any other closes.
    void choose(int i);
    void keyBackClicked() override;

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch*) override {}
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch*) override {}

private:
    ParentalGate(const std::string& what, std::function<void()> open);
    bool init();
    void close();

    std::string m_what;
    std::function<void()> m_open;
    int m_a = 0, m_b = 0;
    std::vector<int> m_choices;
    int m_right = 0;
    std::vector<engine::Rect> m_tiles;   // in the gate's space
    bool m_done = false;
};
