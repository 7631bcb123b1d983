// How long the engine takes to update a tree of nodes with running actions and
// scheduled calls, and how many heap allocations a steady frame makes.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/Harness.h"

#include "AllocationCount.h"

using bench::g_allocations;

namespace {

using namespace engine;

struct Result {
    double nsPerNodeFrame;
    double allocationsPerFrame;
};

Result run(int nodes, int frames) {
    mbtest::Harness h;
    Scene* scene = h.run(Scene::create());
    // A bushy tree: groups of ten under one parent, every node busy.
    Node* group = nullptr;
    long ticks = 0;
    for (int i = 0; i < nodes; ++i) {
        Node* n = Node::create();
        if (i % 10 == 0) {
            scene->addChild(n);
            group = n;
        } else {
            group->addChild(n, i % 3);
        }
        n->setPosition(static_cast<float>(i % 768), static_cast<float>(i % 1024));
        n->runAction(RepeatForever::create(Sequence::create({MoveBy::create(0.5f, Vec2(10, 0)),
                                                             MoveBy::create(0.5f, Vec2(-10, 0))})));
        n->runAction(RepeatForever::create(RotateBy::create(1.0f, 90)));
        if (i % 2 == 0) n->schedule([&ticks](float) { ++ticks; }, "tick", 0.1f);
        if (i % 5 == 0) n->schedule([&ticks](float) { ++ticks; }, "frame", 0);
    }
    h.step(60);   // warm up: every action has started and looped once

    std::size_t before = g_allocations;
    auto t0 = std::chrono::steady_clock::now();
    h.step(frames);
    auto t1 = std::chrono::steady_clock::now();
    std::size_t allocations = g_allocations - before;
    double ns = std::chrono::duration<double, std::nano>(t1 - t0).count();
    if (ticks == 0) std::puts("no scheduled call ran");
    return {ns / frames / nodes, static_cast<double>(allocations) / frames};
}

} // namespace

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::atoi(argv[1]) : 3000;
    std::printf("engine_update: %d frames, each node with two running actions, half with a 0.1 s timer, "
                "a fifth with a per-frame call\n", frames);
    std::printf("%8s %18s %22s\n", "nodes", "ns/node/frame", "allocations/frame");
    for (int nodes : {1000, 10000}) {
        Result r = run(nodes, frames);
        std::printf("%8d %18.1f %22.2f\n", nodes, r.nsPerNodeFrame, r.allocationsPerFrame);
    }
    return 0;
}
