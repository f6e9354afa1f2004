#pragma once

#include "dialogs/BeforeShowDialog.h"
#include "dialogs/OpenDialogs.h"
#include "navigation/DialogRoute.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

// Frames a body that draws its own title and actions: the standard modal
// frame on the dialog layer, where Escape and a tap outside run cancel (the
// body may refuse, e.g. while it works). Enter is the focused control's:
// the frame confirms nothing by itself.
QWidget *hostedDialogFrame(QWidget *body, std::function<void()> cancel);

// Shows the body on the main navigator's dialog layer and answers what its
// finished(std::optional<T>) signal carries; nothing when the route is
// closed from outside (sign-out, the window going away). Open menus and the
// page's error banner go first (beforeShowDialog).
template <typename T, typename Body>
QCoro::Task<std::optional<T>> showHostedDialog(QString name, Body *body) {
    beforeShowDialog();
    QPointer<Body> guard(body);
    QObject::connect(body, &Body::finished, body, [guard](std::optional<T> answer) {
        if (guard)
            DialogRoute::closeFrom(guard, std::move(answer));
    });
    QWidget *frame = hostedDialogFrame(body, [guard] {
        if (guard)
            guard->cancel();
    });
    const std::any result =
        co_await DialogRoute::show(std::move(name), DialogRoute::Kind::modal, frame);
    co_return dialogValue<T>(result);
}
