#pragma once
// A random player for the headless runner: plays the game on virtual time with taps and
// drags aimed at whatever can be touched, multi-finger touches, cancels, touches that
// break the protocol, far-off coordinates, the back key, background and foreground, and
// jumps to every row of the scene table. The same seed plays the same game.
#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace engine { class Renderer; }

struct MonkeyReport {
    long events = 0;
    long frames = 0;
    long slowEvents = 0;              // events that took more than a second of real time
    double slowestEventSeconds = 0;
    std::map<std::string, long> scenes;   // scene layer class -> times it became the running scene
    std::set<std::string> tools;          // treatment tools that were picked up
    std::set<int> rows;                   // scene-table rows whose scene ran (not the loading scene)
    long endsRequested = 0;               // back key on a scene that ends the game
};

class Monkey {
public:
    Monkey(uint64_t seed, engine::Renderer* renderer);
    // Plays `events` events; every `shotEvery` events (0: never) draws a frame.
    MonkeyReport run(long events, long shotEvery = 0);

private:
    struct Impl;
    uint64_t m_seed;
    engine::Renderer* m_renderer;
};
