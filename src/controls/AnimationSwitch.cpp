/*
 * Keeps one process-wide atomic flag, on at start, and turns wanted durations into zero while it
 * is off.
 */
#include "controls/AnimationSwitch.h"

#include <atomic>

namespace {
std::atomic<bool> animationsOn{true};
}

bool AnimationSwitch::enabled() {
    return animationsOn;
}

void AnimationSwitch::setEnabled(bool enabled) {
    animationsOn = enabled;
}

std::chrono::milliseconds AnimationSwitch::duration(std::chrono::milliseconds wanted) {
    return animationsOn ? wanted : std::chrono::milliseconds(0);
}
