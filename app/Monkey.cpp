/*
 * Plays the game with random input and reports what was reached and how long events took.
 * Monkey::run draws one event after another; each event feeds the touch, key or application calls
 * and then steps the director itself, so game time moves only inside frames(). After each frame
 * noteScene records the scene and the tool in use. The choices come from one generator seeded by
 * the caller, so adding or reordering a draw changes the whole sequence for a given seed. A second
 * thread watches only the event counter and aborts the program on a hang.
 */
#include "Monkey.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include "engine/director/Director.h"
#include "engine/input/TouchInput.h"
#include "engine/platform/Application.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextField.h"
#include "engine/widgets/Button.h"
#include "kids/KSSprite.h"
#include "shell/LoadScene.h"
#include "shell/SceneSets.h"
#include "shell/TWPopLayer.h"
#include "treatment/Doctor.h"

using engine::Director;
using engine::Node;
using engine::TouchInput;
using engine::Vec2;

namespace {

// Nodes a finger can act on: touch sprites, menu items, kit buttons, on screen.
void touchables(Node* n, bool shown, std::vector<Node*>& out) {
    // A hidden node ends the walk for its whole subtree, since its children are not drawn even
    // when their own flag says visible.
    if (!n) return;
    shown = shown && n->isVisible();
    if (!shown) return;
    if (dynamic_cast<kids::KSSprite*>(n) || dynamic_cast<engine::MenuItem*>(n) || dynamic_cast<engine::Button*>(n))
        out.push_back(n);
    for (Node* c : n->getChildren()) touchables(c, shown, out);
}

// Half the content size is a point in the node's own space; the conversion then accounts for its
// parents, such as a scrolled strip.
Vec2 centreOf(Node* n) {
    const engine::Size s = n->getContentSize();
    return n->convertToWorldSpace(Vec2(s.width * 0.5f, s.height * 0.5f));
}

// The first child's class tells more than the scene's own, which may be a plain container around
// the layer.
std::string sceneName(engine::Scene* s) {
    if (!s) return "(none)";
    if (s->getChildren().empty()) return s->className();
    return s->getChildren().front()->className();
}

} // namespace

struct Monkey::Impl {
    std::mt19937_64 rng;
    engine::Renderer* renderer;
    MonkeyReport report;
    std::vector<int> down;   // fingers held down
    // Compared by address only, never dereferenced, so it may outlive the scene it points to.
    engine::Scene* lastScene = nullptr;

    explicit Impl(uint64_t seed, engine::Renderer* r) : rng(seed), renderer(r) {}

    double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); }
    // Gives 0 to n - 1. For n of 0 or less it gives 0 without drawing from the generator.
    int pick(int n) { return n <= 0 ? 0 : static_cast<int>(rng() % static_cast<uint64_t>(n)); }
    bool chance(double p) { return uniform(0, 1) < p; }

    // Each frame is a fixed 1/60 s of game time, however long it takes in real time. Noting the
    // scene every frame catches scenes that last only a few frames.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            Director::instance().mainLoop(1.0f / 60);
            ++report.frames;
            noteScene();
        }
    }
    // Scenes and table rows are noted once per change of scene, tools on every frame, because a
    // tool can come and go within one scene.
    void noteScene() {
        Director& d = Director::instance();
        engine::Scene* s = d.getRunningScene();
        if (s != lastScene) {
            lastScene = s;
            ++report.scenes[sceneName(s)];
            if (s && s->getTag() != LoadScene::kSceneTag)
                for (Node* c : s->getChildren())
                    if (auto* layer = dynamic_cast<TWPopLayer*>(c)) report.rows.insert(layer->getSceneIndex());
        }
        // The trigger is only tested against null here, not called. The range test is needed
        // because m_CurIndex is -1 until a tool is chosen.
        if (s)
            for (Node* c : s->getChildren())
                if (auto* doctor = dynamic_cast<Doctor*>(c))
                    if (doctor->m_trigger && doctor->m_CurIndex >= 0 &&
                        doctor->m_CurIndex < static_cast<int>(doctor->m_toolNames.size()))
                        report.tools.insert(doctor->m_toolNames[static_cast<std::size_t>(doctor->m_CurIndex)]);
    }

    static Doctor* runningDoctor() {
        engine::Scene* s = Director::instance().getRunningScene();
        if (!s) return nullptr;
        for (Node* c : s->getChildren())
            if (auto* d = dynamic_cast<Doctor*>(c)) return d;
        return nullptr;
    }
    // Reaches 20 units past each edge: with a visible width of 960 and origin 0, x runs from -20
    // to 980.
    Vec2 randomPoint() {
        const engine::Size v = Director::instance().getVisibleSize();
        const Vec2 o = Director::instance().getVisibleOrigin();
        return Vec2(o.x + static_cast<float>(uniform(-20, v.width + 20)), o.y + static_cast<float>(uniform(-20, v.height + 20)));
    }
    // One coordinate is far off, or in one case of five both. Several of the values do not fit a
    // 32-bit integer, which tests conversions from float.
    Vec2 farPoint() {
        static const float far[] = {4.9e37f, -4.9e37f, 1e20f, -3e9f, 2.2e9f, 3.3e38f, -1e6f, 65536.0f};
        Vec2 p = randomPoint();
        if (chance(0.5)) p.x = far[pick(8)];
        else p.y = far[pick(8)];
        if (chance(0.2)) p = Vec2(far[pick(8)], far[pick(8)]);
        return p;
    }
    // A point on something that can be touched (most of the time), else anywhere.
    Vec2 target() {
        std::vector<Node*> nodes;
        touchables(Director::instance().getRunningScene(), true, nodes);
        // With nothing to touch, the first test decides and no chance is drawn.
        if (nodes.empty() || chance(0.15)) return randomPoint();
        Node* n = nodes[static_cast<std::size_t>(pick(static_cast<int>(nodes.size())))];
        Vec2 c = centreOf(n);
        return Vec2(c.x + static_cast<float>(uniform(-8, 8)), c.y + static_cast<float>(uniform(-8, 8)));
    }
    void release(int id, Vec2 p) {
        TouchInput::instance().up(id, p);
        for (std::size_t i = 0; i < down.size(); ++i)
            if (down[i] == id) {
                down.erase(down.begin() + static_cast<long>(i));
                break;
            }
    }
    // Moves in equal steps with a frame after each. With 4 steps the finger stands at 0.25, 0.5,
    // 0.75 and 1 of the way, so it is already at b when it is released.
    void drag(int id, Vec2 a, Vec2 b, int steps, bool cancelAtEnd) {
        TouchInput& t = TouchInput::instance();
        t.down(id, a);
        down.push_back(id);
        frames(1);
        for (int i = 1; i <= steps; ++i) {
            t.move(id, a + (b - a) * (static_cast<float>(i) / steps));
            frames(1);
        }
        if (cancelAtEnd) {
            t.cancel(id);
            // The index steps back after an erase so that the next entry is not skipped. At index
            // 0 it wraps round, which is defined for an unsigned type, and ++i brings it back to
            // 0.
            for (std::size_t i = 0; i < down.size(); ++i)
                if (down[i] == id) down.erase(down.begin() + static_cast<long>(i--));
        } else {
            release(id, b);
        }
        frames(1);
    }
    void goToRow() {
        const int rows = numSceneFuncs();
        const int row = pick(rows);
        // A row without a factory has no scene to go to, so the event passes without a change.
        if (!SceneSets[row].factory) return;
        LoadScene::goTo(SceneSets[row].configName, chance(0.5) ? kTypeChartboost : kTypeMopub);
    }

    void event() {
        TouchInput& t = TouchInput::instance();
        // The limits below are cumulative percentages: 22 for a tap, 18 for a drag, and so on to
        // 23 for letting time pass. A draw of 30 gives a drag, one of 80 a wait. Changing one
        // limit also changes the share of the next branch.
        const double r = uniform(0, 100);
        if (r < 22) {                                // tap something
            const Vec2 p = target();
            t.down(0, p);
            // A frame between down and up lets the game run once with the finger held.
            frames(1);
            t.up(0, p);
            frames(1 + pick(3));
        } else if (r < 40) {                         // drag from something, to something or anywhere
            Vec2 a = target();
            if (Doctor* doctor = runningDoctor(); doctor && !doctor->m_iconSprites.empty() && chance(0.6)) {
                // A tool out of the strip, most of the time: every tool gets its turns.
                Node* icon = doctor->m_iconSprites[static_cast<std::size_t>(pick(static_cast<int>(doctor->m_iconSprites.size())))];
                if (icon) {
                    a = centreOf(icon);
                    const engine::Size v = Director::instance().getVisibleSize();
                    const float middle = Director::instance().getVisibleOrigin().x + v.width * 0.5f;
                    // For a width of 1000 and origin 0, an icon at x 1300 is 800 from the middle,
                    // over the limit of 450. Then dx is -800, and the finger drags from 900 to
                    // 100, pulling the strip left. One drag covers at most 0.8 of the width, so a
                    // farther icon may still be off the screen.
                    if (std::fabs(a.x - middle) > v.width * 0.45f) {
                        // Off the screen: the strip is scrolled towards it first, from between icons.
                        const float dx = std::max(-v.width * 0.8f, std::min(v.width * 0.8f, middle - a.x));
                        drag(5, Vec2(middle - dx * 0.5f, a.y - 60), Vec2(middle + dx * 0.5f, a.y - 60), 12, false);
                        // Read again because the strip has moved under the icon.
                        a = centreOf(icon);
                    }
                }
            }
            const Vec2 b = chance(0.5) ? target() : randomPoint();
            drag(pick(3), a, b, 2 + pick(24), chance(0.1));
        } else if (r < 46) {                         // tap anywhere
            const Vec2 p = randomPoint();
            t.down(1, p);
            frames(1);
            t.up(1, p);
            frames(1);
        } else if (r < 54) {                         // two or three fingers
            const int n = 2 + pick(2);
            std::vector<Vec2> at;
            for (int i = 0; i < n; ++i) {
                at.push_back(target());
                t.down(10 + i, at.back());
                if (chance(0.5)) frames(1);
            }
            for (int s = 0; s < 1 + pick(12); ++s) {
                for (int i = 0; i < n; ++i) t.move(10 + i, at[static_cast<std::size_t>(i)] + Vec2(float(s * 7), float(-s * 5)));
                frames(1);
            }
            // Lifted in reverse order, each at the point where it first went down, with or without
            // a frame in between.
            for (int i = n - 1; i >= 0; --i) {
                if (chance(0.2)) t.cancel(10 + i);
                else t.up(10 + i, at[static_cast<std::size_t>(i)]);
                if (chance(0.5)) frames(1);
            }
            frames(1);
        } else if (r < 59) {                         // protocol breakers
            // These ids, -1 to -5 or 100 to 104, stay apart from those of the other events, so the
            // broken sequences do not mix with ordinary fingers.
            const int id = chance(0.3) ? -1 - pick(5) : 100 + pick(5);
            switch (pick(6)) {
                case 0: t.move(id, randomPoint()); break;                  // move of a finger never down
                case 1: t.up(id, randomPoint()); break;                    // release of a finger never down
                case 2: t.down(id, target()); t.down(id, target()); break; // down twice
                case 3: t.cancel(id); break;
                case 4: t.down(id, target()); frames(1); t.up(id, randomPoint()); t.up(id, randomPoint()); break;
                default: t.cancelAll(); down.clear(); break;
            }
            frames(1);
        } else if (r < 64) {                         // far-off coordinates
            const Vec2 a = chance(0.5) ? target() : farPoint();
            t.down(2, a);
            frames(1);
            t.move(2, farPoint());
            frames(1);
            if (chance(0.5)) t.up(2, farPoint());
            else t.cancel(2);
            frames(1);
        } else if (r < 68) {                         // background and foreground
            engine::Application* app = engine::Application::instance();
            if (app) {
                // Of these events 85% are a normal leave and return, with 0 to 2 frames in
                // between; the rest split evenly between a return alone and a double leave.
                if (chance(0.85)) {
                    app->applicationDidEnterBackground();
                    frames(pick(3));
                    app->applicationWillEnterForeground();
                } else if (chance(0.5)) {
                    app->applicationWillEnterForeground();   // a return with no leave
                } else {
                    app->applicationDidEnterBackground();
                    app->applicationDidEnterBackground();
                    app->applicationWillEnterForeground();
                }
            }
            frames(1 + pick(5));
        } else if (r < 71) {                         // the back key
            Director& d = Director::instance();
            const bool wasEnding = d.isEnding();
            // A text field gets the key first; the scene's back handling sees it only when no
            // field took it.
            if (!engine::TextField::handleKey(engine::TextFieldKey::Escape)) d.keypadDispatcher().dispatchBack();
            // Counted only when this press began the ending, not when the director was ending
            // already.
            if (d.isEnding() && !wasEnding) ++report.endsRequested;
            frames(1);
        } else if (r < 74) {                         // typing
            // Among the inputs are an empty text, one of 31 characters and some with bytes outside
            // ASCII.
            static const char* const words[] = {"Anna", "\xC3\xA9t\xC3\xA9", "", "0123456789012345678901234567890", "\xF0\x9F\x8D\xBC"};
            engine::TextField::handleTextInput(words[pick(5)]);
            if (chance(0.3)) engine::TextField::handleKey(engine::TextFieldKey::Backspace);
            if (chance(0.3)) engine::TextField::handleKey(engine::TextFieldKey::Return);
            frames(1);
        } else if (r < 77) {                         // another row of the scene table
            goToRow();
            frames(1 + pick(30));
        } else {                                     // let time pass
            // Usually 1 to 20 frames; one time in ten up to 180, which is 3 s of game time, enough
            // for slower timers to move on.
            frames(1 + pick(chance(0.1) ? 180 : 20));
        }
    }
};

Monkey::Monkey(uint64_t seed, engine::Renderer* renderer) : m_seed(seed), m_renderer(renderer) {}

MonkeyReport Monkey::run(long events, long shotEvery) {
    Impl im(m_seed, m_renderer);
    // Records the starting scene, which would otherwise be missed if the first event left it.
    im.noteScene();
    // A watchdog: an event that does not end within a minute of real time is a hang.
    std::atomic<long> beat{0};
    // Both flags are atomic because the watchdog thread reads them while this one writes.
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
        long last = -1;
        int still = 0;
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const long now = beat.load();
            still = now == last ? still + 1 : 0;
            last = now;
            // 300 checks of 200 ms make the minute. The counter holds the number of finished
            // events, so the number printed is the zero-based index of the one still running.
            if (still >= 300) {
                std::fprintf(stderr, "monkey: HANG: event %ld has run for a minute\n", now);
                std::fflush(stderr);
                std::abort();
            }
        }
    });
    for (long e = 0; e < events; ++e) {
        const auto start = std::chrono::steady_clock::now();
        im.event();
        ++im.report.events;
        beat = e + 1;
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (took > 1.0) ++im.report.slowEvents;
        if (took > im.report.slowestEventSeconds) im.report.slowestEventSeconds = took;
        // The test for a positive shotEvery comes first, as the remainder by 0 is undefined. With
        // 50, pictures are drawn after events 50, 100 and so on.
        if (shotEvery > 0 && m_renderer && (e + 1) % shotEvery == 0) {
            Director& d = Director::instance();
            engine::Renderer* previous = d.getRenderer();
            d.setRenderer(m_renderer);
            d.drawScene();
            // The previous renderer goes back at once, so the frames of later events do not draw
            // with this one.
            d.setRenderer(previous);
        }
    }
    // Fingers still held are let go, and two frames give the scenes time to react before the
    // report is returned.
    TouchInput::instance().cancelAll();
    im.frames(2);
    done = true;
    // The thread uses beat and done by reference, so it must end before they go out of scope;
    // destroying an unjoined thread would also terminate the program. The wait is normally no more
    // than one 200 ms sleep.
    watchdog.join();
    return im.report;
}
