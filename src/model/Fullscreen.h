#pragma once

#include "model/Notifier.h"

// Whether the window shows its content without the app bars' chrome; the
// app bars listen to it.
class Fullscreen : public Notifier {
    Q_OBJECT
public:
    using Notifier::Notifier;

    bool isFullscreen() const { return _isFullscreen; }
    void setFullscreen(bool value);

private:
    bool _isFullscreen = false;
};
