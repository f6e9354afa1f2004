#pragma once

#include <QWidget>

#include <functional>

class DialogAppBar;
class Messenger;

// The frame of every full-screen dialog: the same layers as the modal
// frame around an ordinary page of the app bar over the body. Nothing
// lies outside it to tap, and it is monitored whenever an account is
// signed in. Without key actions of its own (onCancel), Escape does what
// the app bar's back button does, and nothing while the bar shows none or
// it is disabled; a dialog may put its own Escape in place of that.
class FullScreenScaffold : public QWidget {
    Q_OBJECT
public:
    FullScreenScaffold(QWidget *body, DialogAppBar *appBar, std::function<void()> onConfirm = {},
                       std::function<void()> onCancel = {}, QWidget *parent = nullptr);

    DialogAppBar *appBar() const { return _appBar; }
    Messenger *messenger() const { return _messenger; }
    // What Escape does in place of the back button.
    void setOnEscape(std::function<void()> onEscape) { _onEscape = std::move(onEscape); }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    DialogAppBar *_appBar;
    Messenger *_messenger;
    std::function<void()> _onEscape;
};
