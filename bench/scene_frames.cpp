// Frame time of a treatment scene while its fireworks run: the mother's check-up is
// built from the content pack, every tool is marked done (stars, check marks, confetti,
// a firework every second), and then frames are stepped headless with drawing through
// the SDL software renderer into an offscreen 768 x 1024 picture. Update (actions,
// schedules, particles) and draw are timed apart; the report gives median and worst.
//
// Then the leisure room: the music box playing with its notes, and the feeding game with the
// wished food dragged to the mother's mouth and eaten, again and again.
//
//   scene_frames [frames] [config]   (defaults: 600 frames, Character/mommy1_doc.plist, then the room;
//                                      Character/LeiSureRole.plist: the room alone)
//   MB_BENCH_SHOT=dir                also writes dir/scene_frames.png at the end
//   MB_BENCH_PLAIN=1                 draws without the renderer's rectangle shortcuts (for comparison)
// Exits with 2 when a median whole frame misses the goal of 4 ms.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "kids/KSSprite.h"
#include "leisure/LeisureScene.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/scene/Scene.h"
#include "support/GameScreen.h"
#include "support/Harness.h"
#include "treatment/Doctor.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Figures {
    double median, worst;
};

Figures summarise(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.back()};
}

int countParticles(engine::Node* n) {
    int count = dynamic_cast<engine::ParticleSystem*>(n) ? 1 : 0;
    for (engine::Node* c : n->getChildren()) count += countParticles(c);
    return count;
}

constexpr const char* kRoom = "Character/LeiSureRole.plist";

// `frames` frames of the running scene, `before(f)` run ahead of frame f (touches); prints one line.
Figures timeFrames(engine::SdlRenderer& renderer, int frames, const char* what, const std::function<void(int)>& before) {
    engine::Director& director = engine::Director::instance();
    std::vector<double> update, draw, whole;
    for (int f = 0; f < frames; ++f) {
        before(f);
        const auto t0 = Clock::now();
        director.mainLoop(mbtest::Harness::kFrame);
        const auto t1 = Clock::now();
        director.setRenderer(&renderer);
        director.drawScene();
        director.setRenderer(nullptr);
        const auto t2 = Clock::now();
        update.push_back(ms(t1 - t0));
        draw.push_back(ms(t2 - t1));
        whole.push_back(ms(t2 - t0));
    }
    const Figures u = summarise(update), d = summarise(draw), w = summarise(whole);
    std::printf("  %s (%d particle systems):\n", what, countParticles(director.getRunningScene()));
    std::printf("    update median %.3f ms, worst %.3f ms; draw median %.3f ms, worst %.3f ms\n", u.median, u.worst,
                d.median, d.worst);
    std::printf("    frame  median %.3f ms, worst %.3f ms   (goal: median under 4 ms)\n", w.median, w.worst);
    return w;
}

// The leisure room; 0 when both of its medians meet the goal.
int roomFrames(mbtest::Harness& h, engine::SdlRenderer& renderer, int frames) {
    engine::Scene* scene = LeisureScene::scene(kRoom);
    if (!scene) {
        std::fprintf(stderr, "scene_frames: the leisure room cannot be built\n");
        return 1;
    }
    h.run(scene);
    auto* room = h.findFirst<LeisureScene>();
    if (!room || room->m_items.size() < 3) return 1;
    auto centre = [](engine::Node* n) {
        return n->convertToWorldSpace(engine::Vec2(n->getContentSize().width / 2, n->getContentSize().height / 2));
    };
    std::printf("scene_frames: the leisure room, %d frames a phase at 768x1024 (SDL software renderer)\n", frames);
    // The music box dropped on its spot: it pulses and its notes rise.
    h.down(0, centre(room->m_items[1]));
    h.step();
    h.drag(centre(room->m_items[1]), engine::Vec2(room->m_musicBoxTarget.midX(), room->m_musicBoxTarget.midY()), 0.3, 0);
    h.advance(3.0);
    const Figures box = timeFrames(renderer, frames, "music box playing, notes rising", [](int) {});
    // The feeding game: every 6 s (the drag 0.5 s, the eating 1.8 s, the next wish 3.3 s more) the wished
    // food is dragged to the mouth over half a second and eaten.
    h.tap(centre(room->m_items[2]));
    h.advance(3.4);
    const int cycle = 360;
    int eaten = 0;
    engine::Vec2 from, to(room->m_mouthRect.midX(), room->m_mouthRect.midY());
    const Figures feeding = timeFrames(renderer, frames, "feeding: a food dragged and eaten every 6 s", [&](int f) {
        const int k = room->m_wantedFood, step = f % cycle;
        if (step == 0 && k >= 0 && k < static_cast<int>(room->m_foods.size())) {
            from = room->m_foods[static_cast<size_t>(k)]->getPosition();
            h.down(1, from);
        } else if (step > 0 && step <= 30) {
            h.move(1, from + (to - from) * (step / 30.0f));
        } else if (step == 31) {
            eaten += room->m_isEating && room->m_feedResult == 1;
            h.up(1, to);
        }
    });
    std::printf("    foods eaten while measured: %d\n", eaten);
    return box.median < 4.0 && feeding.median < 4.0 ? 0 : 2;
}

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 600;
    const std::string config = argc > 2 ? argv[2] : "Character/mommy1_doc.plist";

    mbtest::Harness h;
    mbtest::fitGameScreen();
    engine::Director& director = engine::Director::instance();
    auto renderer = engine::SdlRenderer::createOffscreen(768, 1024);
    if (!renderer) {
        std::fprintf(stderr, "scene_frames: no offscreen renderer\n");
        return 1;
    }
    const bool plain = std::getenv("MB_BENCH_PLAIN") != nullptr;
    renderer->setRectShortcuts(!plain);
    if (config == kRoom) return roomFrames(h, *renderer, frames);
    engine::Scene* scene = Doctor::scene(config);
    if (!scene) {
        std::fprintf(stderr, "scene_frames: %s does not build a treatment scene\n", config.c_str());
        return 1;
    }
    h.run(scene);
    h.advance(4.0);   // the entrance: strip, hand, buttons
    Doctor* doctor = h.findFirst<Doctor>();
    if (!doctor || doctor->m_toolCount <= 0) {
        std::fprintf(stderr, "scene_frames: the scene has no tools\n");
        return 1;
    }
    for (int i = 0; i < doctor->m_toolCount; ++i) doctor->completeTool(i, ToolDone);
    h.advance(3.0);   // stars home, fireworks going

    std::vector<double> update, draw, whole;
    update.reserve(frames);
    draw.reserve(frames);
    whole.reserve(frames);
    int particlesSeen = 0;
    for (int f = 0; f < frames; ++f) {
        const auto t0 = Clock::now();
        director.mainLoop(mbtest::Harness::kFrame);   // no renderer set: update only
        const auto t1 = Clock::now();
        director.setRenderer(renderer.get());
        director.drawScene();
        director.setRenderer(nullptr);
        const auto t2 = Clock::now();
        update.push_back(ms(t1 - t0));
        draw.push_back(ms(t2 - t1));
        whole.push_back(ms(t2 - t0));
        if (f % 60 == 0) particlesSeen = std::max(particlesSeen, countParticles(director.getRunningScene()));
    }
    if (const char* dir = std::getenv("MB_BENCH_SHOT")) renderer->saveScreenshot(std::string(dir) + "/scene_frames.png");

    const Figures u = summarise(update), d = summarise(draw), w = summarise(whole);
    std::printf("scene_frames: %s after all %d tools are done, %d frames at 768x1024 (SDL software renderer)\n",
                config.c_str(), doctor->m_toolCount, frames);
    std::printf("  particle systems in the scene (most seen): %d\n", particlesSeen);
    const engine::RenderStats& stats = renderer->lastFrameStats();
    std::printf("  last frame: %d draw calls, %d triangles, %d batches; rectangle shortcuts %s\n", stats.drawCalls,
                stats.triangles, stats.batches, plain ? "off" : "on");
    std::printf("  update: median %.3f ms, worst %.3f ms\n", u.median, u.worst);
    std::printf("  draw:   median %.3f ms, worst %.3f ms\n", d.median, d.worst);
    std::printf("  frame:  median %.3f ms, worst %.3f ms   (goal: median under 4 ms)\n", w.median, w.worst);
    // Where the slowest frames fall (the first frames make the renderer's kept copies).
    std::vector<int> order(whole.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return whole[size_t(a)] > whole[size_t(b)]; });
    std::printf("  slowest frames:");
    for (size_t i = 0; i < std::min<size_t>(5, order.size()); ++i)
        std::printf(" #%d %.2f ms", order[i], whole[size_t(order[i])]);
    std::printf("\n");
    const int room = argc > 2 ? 0 : roomFrames(h, *renderer, frames);
    return w.median < 4.0 && room == 0 ? 0 : 2;
}
