#include "root/WindowCloseHandler.h"

#include "model/AppLinkHost.h"
#include "model/Detached.h"

#include <QCoreApplication>

WindowCloseHandler::WindowCloseHandler(AppLinkHost &model, Quit quit, QObject *parent)
    : QObject(parent), _model(model), _quit(std::move(quit)) {}

void WindowCloseHandler::defaultQuit() {
    QCoreApplication::quit();
}

bool WindowCloseHandler::requestClose() {
    if (!_exitStarted && _model.signedInAccount()) {
        // The sign-out starts before the close is refused, so the core is
        // already at work while the window stays up.
        _exitStarted = true;
        detached(signOutThenQuit(), QStringLiteral("sign out on window close"));
        return false;
    }
    _quit();
    return true;
}

QCoro::Task<void> WindowCloseHandler::signOutThenQuit() {
    QPointer<WindowCloseHandler> self(this);
    co_await _model.signOut(false, QString());
    if (self)
        self->_quit();
}
