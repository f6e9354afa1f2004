#pragma once

#include "navigation/DismissibleContent.h"

#include <QWidget>

#include <functional>

class AppDialog;
class Messenger;

// The frame of every modal dialog, from the outside in: the keys (only
// with onConfirm or onCancel), the inactivity monitor (only with autoLock
// while an account is signed in), the barrier that closes context menus,
// a messenger of the dialog's own, and a transparent page over the whole
// window whose every tap outside the dialog closes it when dismissible.
class DialogScaffold : public QWidget, public DismissibleContent {
    Q_OBJECT
public:
    struct Options {
        bool dismissible = true;
        bool autoLock = true;
        std::function<void()> onConfirm;
        std::function<void()> onCancel;
    };

    DialogScaffold(AppDialog *dialog, Options options, QWidget *parent = nullptr);

    bool isDismissible() const override { return _dismissible; }
    bool takeDismissal() override;
    // Run in place of closing on Escape or a tap outside: a dialog holding
    // a typed change asks before it is lost.
    void setOnDismiss(std::function<void()> onDismiss) { _onDismiss = std::move(onDismiss); }
    AppDialog *dialog() const { return _dialog; }
    // The dialog's own messenger: banners and toasts raised inside it.
    Messenger *messenger() const { return _messenger; }
    // Whether an inactivity monitor stands in the frame.
    bool isMonitored() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    AppDialog *_dialog;
    Messenger *_messenger;
    bool _dismissible;
    std::function<void()> _onDismiss;
    bool _pressed = false;
};
