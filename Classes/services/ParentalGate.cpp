/*
 * Puts a multiplication question between a request and the action it wants to run. guard is the
 * way in: with the host's gate switched off it runs the action at once, otherwise it adds a gate
 * node that holds the action. onEnter then takes touches and the back key, and onExit gives them
 * up. A tapped tile goes to choose, which runs the action for the right number alone; m_done lets
 * one answer or back press end the gate.
 */
#include "services/ParentalGate.h"

#include <algorithm>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/HostServices.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "kids/Singleton.h"
#include "kids/SoundPlayer.h"

using namespace engine;

namespace {

// Products a grown-up knows at once and a child who cannot read cannot guess: both factors
// from 3 to 9.
constexpr int kLowest = 3, kHighest = 9;
constexpr float kTileWidth = 150, kTileHeight = 110, kTileGap = 30;

// Searches depth first by type, so a gate is found however deep its parent lies.
ParentalGate* findGate(Node* node) {
    if (!node) return nullptr;
    if (auto* gate = dynamic_cast<ParentalGate*>(node)) return gate;
    for (Node* child : node->getChildren())
        if (ParentalGate* gate = findGate(child)) return gate;
    return nullptr;
}

}  // namespace

void ParentalGate::guard(Node* parent, const std::string& what, std::function<void()> open) {
    if (!HostServices::current().parentalGate()) {
        if (open) open();
        return;
    }
    // The new request is dropped: its action is neither run nor kept for later.
    if (current()) return;   // one question at a time
    if (!parent) parent = Director::instance().getRunningScene();
    ParentalGate* gate = parent ? create(what, std::move(open)) : nullptr;
    if (!gate) {
        log("parental gate: cannot be shown; %s is not opened", what.c_str());
        return;
    }
    parent->addChild(gate, kZOrder, kTag);
}

ParentalGate* ParentalGate::current() { return findGate(Director::instance().getRunningScene()); }

ParentalGate* ParentalGate::create(const std::string& what, std::function<void()> open) {
    auto* gate = new ParentalGate(what, std::move(open));
    if (!gate->init()) {
        gate->release();
        return nullptr;
    }
    gate->autorelease();
    return gate;
}

ParentalGate::ParentalGate(const std::string& what, std::function<void()> open) : m_what(what), m_open(std::move(open)) {}

bool ParentalGate::init() {
    const int span = kHighest - kLowest + 1;
    m_a = kLowest + static_cast<int>(lrand48() % span);
    m_b = kLowest + static_cast<int>(lrand48() % span);
    const int product = m_a * m_b;
    // Two wrong numbers near the product, each a product of a neighbouring question.
    std::vector<int> near = {m_a * (m_b + 1), (m_a + 1) * m_b, m_a * (m_b - 1), (m_a - 1) * m_b, product + 10, product - 10};
    // 3 x 3 gives 12, 12, 6, 6, 19 and -1, which leaves 12, 6 and 19. With factors from 3 to 9 at
    // least three numbers remain, so neither draw below takes a remainder by zero.
    std::vector<int> wrong;
    for (int n : near)
        if (n != product && n > 0 && std::find(wrong.begin(), wrong.end(), n) == wrong.end()) wrong.push_back(n);
    const size_t first = static_cast<size_t>(lrand48() % static_cast<long>(wrong.size()));
    size_t second = static_cast<size_t>(lrand48() % static_cast<long>(wrong.size() - 1));
    // The second draw covers one place fewer and steps over the first, so the two differ: with
    // first at 2, a draw of 2 becomes 3 and a draw of 1 stays.
    if (second >= first) ++second;
    m_right = static_cast<int>(lrand48() % kChoices);
    std::vector<int> others = {wrong[first], wrong[second]};
    // k moves on at wrong places alone. others holds two numbers, so kChoices may not go above 3.
    for (int i = 0, k = 0; i < kChoices; ++i) m_choices.push_back(i == m_right ? product : others[static_cast<size_t>(k++)]);

    const Director& director = Director::instance();
    const Vec2 origin = director.getVisibleOrigin();
    const Size visible = director.getVisibleSize();
    const Vec2 centre(origin.x + visible.width / 2, origin.y + visible.height / 2);
    setContentSize(director.getWinSize());

    // The scene dims behind a board holding the question and the three numbers.
    ColorLayer* dim = ColorLayer::create(Color4B(0, 0, 0, 170), visible.width, visible.height);
    dim->setPosition(origin);
    addChild(dim, 0);
    if (Sprite* board = Sprite::create("Image/EAR-UI/gate_board.png")) {
        board->setPosition(centre);
        addChild(board, 1);
    } else {
        ColorLayer* plain = ColorLayer::create(Color4B(255, 244, 250, 255), 620, 440);
        // The layer is placed by its corner, the sprite above by its centre, hence the shift by
        // half of 620 by 440.
        plain->setPosition(centre - Vec2(310, 220));
        addChild(plain, 1);
    }
    const Color3B ink(120, 50, 90);
    if (Label* title = Label::create("For grown-ups", "Arial", 34)) {
        title->setColor(ink);
        title->setPosition(centre + Vec2(0, 140));
        addChild(title, 2);
    }
    if (Label* question = Label::create("What is " + std::to_string(m_a) + " \u00d7 " + std::to_string(m_b) + "?", "Arial", 56)) {
        question->setColor(ink);
        question->setPosition(centre + Vec2(0, 60));
        addChild(question, 2);
    }
    // Three tiles of 150 and two gaps of 30 take 510, so the row starts 255 left of the centre and
    // the tiles start 180 apart.
    const float left = centre.x - (kChoices * kTileWidth + (kChoices - 1) * kTileGap) / 2;
    for (int i = 0; i < kChoices; ++i) {
        const Rect r(left + i * (kTileWidth + kTileGap), centre.y - 110 - kTileHeight / 2, kTileWidth, kTileHeight);
        Node* tile = Sprite::create("Image/EAR-UI/gate_choice.png");
        if (tile) {
            tile->setPosition(Vec2(r.midX(), r.midY()));
        } else {
            tile = ColorLayer::create(Color4B(200, 170, 230, 255), kTileWidth, kTileHeight);
            tile->setPosition(r.origin);
        }
        addChild(tile, 2);
        if (Label* number = Label::create(std::to_string(m_choices[static_cast<size_t>(i)]), "Arial", 56)) {
            number->setColor(Color3B(255, 255, 255));
            number->setPosition(Vec2(r.midX(), r.midY()));
            addChild(number, 3);
        }
        // Touches are tested against this rectangle, in the gate's own space, and not against the
        // drawn node; the two must be moved together.
        m_tiles.push_back(r);
    }
    log("parental gate: %s asks %d x %d", m_what.c_str(), m_a, m_b);
    return true;
}

std::string ParentalGate::voiceOver() const {
    // The smaller factor comes first, so 7 x 4 and 4 x 7 share gate_4_7.mp3.
    return "Sound/voiceover/gate_" + std::to_string(std::min(m_a, m_b)) + "_" + std::to_string(std::max(m_a, m_b)) + ".mp3";
}

Vec2 ParentalGate::choiceCentre(int i) const {
    if (i < 0 || i >= static_cast<int>(m_tiles.size())) return Vec2();
    const Rect& r = m_tiles[static_cast<size_t>(i)];
    return convertToWorldSpace(Vec2(r.midX(), r.midY()));
}

void ParentalGate::onEnter() {
    Node::onEnter();
    Director::instance().touchDispatcher().addTargetedDelegate(this, kTouchPriority, true);
    Director::instance().keypadDispatcher().setModal(this);
    Singleton<SoundPlayer>::getInstance()->playEffectWithName(voiceOver().c_str());
}

void ParentalGate::onExit() {
    Director::instance().touchDispatcher().removeDelegate(this);
    KeypadDispatcher& keys = Director::instance().keypadDispatcher();
    // If something else has become modal since, its claim is left alone.
    if (keys.modal() == this) keys.setModal(nullptr);
    Node::onExit();
}

bool ParentalGate::onTouchBegan(Touch*) { return !m_done; }   // every touch, while it is up

void ParentalGate::onTouchEnded(Touch* touch) {
    // The tile under the lifted finger counts; a lift outside the tiles leaves the question up.
    const Vec2 p = convertToNodeSpace(touch->getLocation());
    for (int i = 0; i < static_cast<int>(m_tiles.size()); ++i)
        if (m_tiles[static_cast<size_t>(i)].containsPoint(p)) {
            choose(i);
            // choose may have freed the gate, so m_tiles must not be read again.
            return;
        }
}

void ParentalGate::choose(int i) {
    if (m_done) return;
    m_done = true;
    // Leaving the parent can drop the last reference; keep holds the gate until this returns.
    RefPtr<ParentalGate> keep(this);
    Singleton<SoundPlayer>::getInstance()->playEffectWithName("Sound/button_common.mp3");
    if (i == m_right) {
        log("parental gate: passed; %s is opened", m_what.c_str());
        // The action is taken out first and run after close, when current() no longer finds this
        // gate, so the action may itself call guard.
        std::function<void()> open = std::move(m_open);
        close();
        if (open) open();
    } else {
        log("parental gate: wrong answer %d; closed, %s is not opened", i >= 0 && i < kChoices ? m_choices[static_cast<size_t>(i)] : -1,
            m_what.c_str());
        close();
    }
}

void ParentalGate::keyBackClicked() {
    if (m_done) return;
    // Shares the flag with choose, so a touch that ends later cannot answer; the action is
    // discarded with the gate.
    m_done = true;
    RefPtr<ParentalGate> keep(this);
    log("parental gate: closed by the back key; %s is not opened", m_what.c_str());
    close();
}

void ParentalGate::close() { removeFromParentAndCleanup(true); }
