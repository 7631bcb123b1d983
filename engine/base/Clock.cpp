/*
 * Returns seconds from the system clock, or from a process-wide counter once useVirtualTime has
 * set the flag that now and advance check.
 */
#include "engine/base/Clock.h"

#include <chrono>

namespace engine {

namespace {
bool g_virtual = false;
double g_virtualNow = Clock::kVirtualStart;
} // namespace

double Clock::now() {
    if (g_virtual) return g_virtualNow;
    using namespace std::chrono;
    return duration_cast<duration<double>>(system_clock::now().time_since_epoch()).count();
}

void Clock::useVirtualTime(double startSeconds) {
    g_virtual = true;
    g_virtualNow = startSeconds;
}

void Clock::useRealTime() { g_virtual = false; }

bool Clock::isVirtual() { return g_virtual; }

void Clock::advance(double seconds) {
    // In real mode the step is dropped, not saved for later.
    if (g_virtual) g_virtualNow += seconds;
}

} // namespace engine
