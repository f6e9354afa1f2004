#pragma once

#include <functional>

class Messenger;
class QWidget;

// The layers that both dialog frames put around their page.
class DialogFrame {
public:
    // Fills frame with, from the outside in: the keys (with onConfirm or
    // onCancel only), the inactivity monitor (with monitored while an
    // account is signed in), the barrier that closes context menus and the
    // page under a messenger of its own, which it answers.
    static Messenger *wrap(QWidget *frame, QWidget *page, bool monitored,
                           std::function<void()> onConfirm, std::function<void()> onCancel);
    // The signed-in state of the main navigator's application model.
    static bool isSignedIn();
};
