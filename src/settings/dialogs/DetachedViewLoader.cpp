/*
 * Shows a folder as it stood at one event's commit: a loading indicator first, then either the
 * list of secrets or an error, all held in one stacked layout. The constructor starts load() at
 * once, and the destructor sends the matching close. Both coroutines hold QPointers, so the widget
 * or the user may go while a call is pending.
 */
#include "settings/dialogs/DetachedViewLoader.h"

#include "controls/AsyncSnapshotError.h"
#include "controls/LoadingIndicator.h"
#include "ffi/api/user/AccountUser.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/user/User.h"
#include "model/user/UserDocuments.h"
#include "navigation/AppContext.h"
#include "settings/dialogs/DetachedViewList.h"

#include <QStackedLayout>

#include <QCoro/QCoroFuture>

namespace {

// Core call 54; issued at once, answered later.
QCoro::Task<void> closeView(QPointer<User> user) {
    if (!user)
        co_return;
    QFuture<void> closing = user->account().closeDetachedView();
    co_await closing;
}

} // namespace

DetachedViewLoader::DetachedViewLoader(User &user, Summary folder, EventLogData event,
                                       QString location, QWidget *parent)
    : QWidget(parent), _user(&user), _folder(std::move(folder)), _event(std::move(event)),
      _location(std::move(location)), _stack(new QStackedLayout(this)) {
    setObjectName(QStringLiteral("time-travel:loader"));
    auto *pending = new LoadingIndicator(AppContext::intlOf(this).loadingDocuments());
    pending->setContentsMargins(16, 16, 16, 16);
    _stack->addWidget(pending);
    _requested = true;
    detached(load(QPointer<DetachedViewLoader>(this)), QStringLiteral("time travel"));
}

DetachedViewLoader::~DetachedViewLoader() {
    close();
}

// Keyed on _requested, not _open, so a loader destroyed before its answer arrives still sends the
// close; clearing the flag makes a second call do nothing.
void DetachedViewLoader::close() {
    if (!_requested)
        return;
    _requested = false;
    _open = false;
    if (_user)
        inBackground(closeView(_user), QStringLiteral("close time travel"));
}

QCoro::Task<void> DetachedViewLoader::load(QPointer<DetachedViewLoader> self) {
    QPointer<User> user = self->_user;
    std::optional<ResultSet::Rows> rows;
    std::exception_ptr failure;
    try {
        if (!user)
            throw TaskCancelled();
        ResultSet::Rows answer =
            co_await user->documents().openDetachedView(*user, self->_folder, self->_event.commit);
        rows = std::move(answer);
    } catch (...) {
        failure = std::current_exception();
    }
    // Destroyed while waiting: the destructor has already run close(), so nothing is left to do.
    if (!self)
        co_return;
    QWidget *shown = nullptr;
    if (rows && user) {
        self->_open = true;
        shown = new DetachedViewList(*user, self->_folder, self->_event, std::move(*rows),
                                     self->_location);
    } else {
        shown = new AsyncSnapshotError(failure, AppContext::intlOf(self).loadTimeTravelError());
    }
    self->_stack->addWidget(shown);
    // Adding a widget to a stack that already has one does not show it, so it must be made
    // current.
    self->_stack->setCurrentWidget(shown);
    emit self->loaded();
}
