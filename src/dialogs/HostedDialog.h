#pragma once

#include "dialogs/BeforeShowDialog.h"
#include "dialogs/OpenDialogs.h"
#include "navigation/DialogRoute.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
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
template <typename T>
QCoro::Task<std::optional<T>> showHostedFrame(QString name, DialogRoute::Kind kind,
                                              QWidget *frame) {
    const std::any result = co_await DialogRoute::show(std::move(name), kind, frame);
    co_return dialogValue<T>(result);
}

template <typename T, typename Body> void closeWithAnswers(Body *body) {
    QPointer<Body> guard(body);
    QObject::connect(body, &Body::finished, body, [guard](std::optional<T> answer) {
        if (guard)
            DialogRoute::closeFrom(guard, std::move(answer));
    });
}

template <typename T, typename Body>
QCoro::Task<std::optional<T>> showHostedDialog(QString name, Body *body) {
    beforeShowDialog();
    QPointer<Body> guard(body);
    closeWithAnswers<T>(body);
    QWidget *frame = hostedDialogFrame(body, [guard] {
        if (guard)
            guard->cancel();
    });
    return showHostedFrame<T>(std::move(name), DialogRoute::Kind::modal, frame);
}

// The same for a dialog that belongs to the signed-in account: build makes
// the body (given its parent, a Body * or null) inside the user guard
// (guardedDialog), so nothing of it stands while nobody is signed in. A
// cancel with no body closes the route without a value.
template <typename T, typename Body, typename Build>
QCoro::Task<std::optional<T>> showGuardedHostedDialog(QString name, Build build,
                                                      DialogRoute::Kind kind =
                                                          DialogRoute::Kind::modal) {
    beforeShowDialog();
    auto body = std::make_shared<QPointer<Body>>();
    QWidget *content =
        guardedDialog([build = std::move(build), body](QWidget *parent) -> QWidget * {
            Body *made = build(parent);
            *body = made;
            if (!made)
                return new QWidget(parent);
            closeWithAnswers<T>(made);
            return made;
        });
    QPointer<QWidget> guard(content);
    QWidget *frame = hostedDialogFrame(content, [body, guard] {
        // A body that went with its user no longer stands in the route.
        if (*body && guard && guard->isAncestorOf(*body))
            (*body)->cancel();
        else if (guard)
            DialogRoute::closeFrom(guard);
    });
    return showHostedFrame<T>(std::move(name), kind, frame);
}
