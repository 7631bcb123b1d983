#pragma once

namespace engine {

// "The current time in seconds" for game code. In a headless run the clock is
// virtual: it starts at a fixed instant and moves only when the frame loop
// advances it, so a replayed script sees exactly the same times.
class Clock {
public:
    static double now();               // seconds since the Unix epoch
    static long nowSeconds() { return static_cast<long>(now()); }
    static void useVirtualTime(double startSeconds);
    static void useRealTime();
    static bool isVirtual();
    static void advance(double seconds); // virtual mode only
    static constexpr double kVirtualStart = 1767225600.0; // 2026-01-01 00:00:00 UTC
};

} // namespace engine
