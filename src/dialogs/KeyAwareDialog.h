#pragma once

#include <QWidget>

#include <functional>

class QKeyEvent;

// Acts on the keyboard while it exists: a key-down Escape runs onCancel and
// the main Enter key runs onConfirm, or presses the focused button once the
// person moved the focus (FocusRing::pressFocusedButton). Both are
// taken as handled even without their action, so they never reach anything
// else; the keypad's Enter, repeats, key-ups and every other key pass on
// untouched.
class KeyAwareDialog : public QWidget {
    Q_OBJECT
public:
    KeyAwareDialog(QWidget *child, std::function<void()> onConfirm, std::function<void()> onCancel,
                   QWidget *parent = nullptr);
    ~KeyAwareDialog() override;

    // The handler itself: true when the event is handled.
    bool handleKey(const QObject *receiver, const QKeyEvent &event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> _onConfirm;
    std::function<void()> _onCancel;
};
