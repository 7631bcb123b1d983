// Frame time of a treatment scene while its fireworks run: the mother's check-up is
// built from the content pack, every tool is marked done (stars, check marks, confetti,
// a firework every second), and then frames are stepped headless with drawing through
// the SDL software renderer into an offscreen 768 x 1024 picture. Update (actions,
// schedules, particles) and draw are timed apart; the report gives median and worst.
//
//   scene_frames [frames] [config]   (defaults: 600 frames, Character/mommy1_doc.plist)
//   MB_BENCH_SHOT=dir                also writes dir/scene_frames.png at the end
//   MB_BENCH_PLAIN=1                 draws without the renderer's rectangle shortcuts (for comparison)
// Exits with 2 when the median whole frame misses the goal of 4 ms.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/director/Director.h"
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
    return w.median < 4.0 ? 0 : 2;
}
