#pragma once

#include <chrono>

// One switch for every animation of the controls: off, an animation takes
// no time and shows its end state at once. Tests turn it off where motion
// is not what they look at; timers that mean something stay real.
class AnimationSwitch {
public:
    static bool enabled();
    static void setEnabled(bool enabled);
    // The duration to use: the given one, or zero while animations are off.
    static std::chrono::milliseconds duration(std::chrono::milliseconds wanted);
};
