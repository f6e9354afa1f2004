/*
 * Asks one server for its status in a coroutine and turns the outcome, good or bad, into a single
 * result. checkServer() starts ask() once; ask() ends up with a status or an exception and hands
 * it to finish(), which replaces the spinner with a display and then calls the matching callback.
 */
#include "controls/ServerCheck.h"

#include "controls/StartAlignment.h"

#include "controls/ControlCatalogue.h"
#include "controls/LoadingIndicator.h"
#include "controls/ServerCheckDisplay.h"
#include "l10n/AppLocalizations.h"
#include "model/CoreCalls.h"
#include "model/Detached.h"
#include "model/ServerUrl.h"

#include <QCoro/QCoroFuture>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStackedLayout>

#include <stdexcept>

ServerCheck::ServerCheck(const Origin &origin, std::function<void(const SyncStatus &)> onSuccess,
                         std::function<void(std::exception_ptr)> onError, QWidget *parent)
    : QWidget(parent), _origin(origin), _onSuccess(std::move(onSuccess)),
      _onError(std::move(onError)), _stack(new QStackedLayout(this)) {
    auto *waiting = new LoadingIndicator(
        controlCatalogue(parent).checkingServer(serverUrlWithoutPassword(origin.url)), this);
    waiting->setObjectName(QStringLiteral("loading"));
    _stack->addWidget(waiting);
}

void ServerCheck::checkServer(User *user) {
    if (_asked)
        return;
    _asked = true;
    detached(ask(user), QStringLiteral("server status"));
}

QCoro::Task<void> ServerCheck::ask(User *user) {
    // The row may be deleted while the request is under way. The pointer is then null, and the
    // answer is dropped without touching a member.
    QPointer<ServerCheck> self(this);
    std::exception_ptr failure;
    SyncStatus status;
    try {
        // Thrown inside the try, so a missing user takes the same path as a failed call.
        if (!user)
            throw std::runtime_error(controlCatalogue(this).noAccountSignedIn().toStdString());
        SyncStatus answer = co_await CoreCalls::instance().serverStatus(*user, _origin.url);
        status = std::move(answer);
    } catch (...) {
        failure = std::current_exception();
    }
    // The status is passed only on success; finish() dereferences it only when there is no error.
    if (self)
        self->finish(failure, failure ? nullptr : &status);
}

void ServerCheck::finish(std::exception_ptr error, const SyncStatus *status) {
    _pending = false;
    auto result = error ? Result<SyncStatus>::ofError(error) : Result<SyncStatus>::ofValue(*status);
    auto *display = new ServerCheckDisplay(_origin, result, this);
    display->setObjectName(QStringLiteral("display"));
    _stack->addWidget(display);
    _stack->setCurrentWidget(display);
    // Reported last, because the owner may replace this row in response.
    if (error) {
        if (_onError)
            _onError(error);
    } else if (_onSuccess) {
        _onSuccess(*status);
    }
}
