#pragma once

#include <QWidget>

#include <functional>

class DialogAppBar;
class Messenger;

// The frame of every full-screen dialog: the same layers as the modal
// frame around an ordinary page of the app bar over the body. Nothing
// lies outside it to tap, and it is monitored whenever an account is
// signed in.
class FullScreenScaffold : public QWidget {
    Q_OBJECT
public:
    FullScreenScaffold(QWidget *body, DialogAppBar *appBar, std::function<void()> onConfirm = {},
                       std::function<void()> onCancel = {}, QWidget *parent = nullptr);

    DialogAppBar *appBar() const { return _appBar; }
    Messenger *messenger() const { return _messenger; }

private:
    DialogAppBar *_appBar;
    Messenger *_messenger;
};
