/*
 * Stores the flag and notifies listeners only when it really changes.
 */
#include "model/Fullscreen.h"

void Fullscreen::setFullscreen(bool value) {
    if (_isFullscreen == value)
        return;
    _isFullscreen = value;
    notifyListeners();
}
