#include "settings/dialogs/DetachedSecretView.h"

#include "controls/AsyncSnapshotError.h"
#include "controls/PageLoadingIndicator.h"
#include "ffi/api/user/AccountUser.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "vault/view/ViewSecretWithData.h"

#include <QCoro/QCoroFuture>
#include <QStackedLayout>

namespace {

// Core call 103.
QCoro::Task<SecretData> readDetached(QPointer<User> user, QUuid secretId) {
    if (!user)
        throw TaskCancelled();
    SecretData secret = co_await user->account().readDetachedSecret(secretId);
    co_return secret;
}

} // namespace

DetachedSecretView::DetachedSecretView(User &user, Summary folder, QUuid secretId, QString location,
                                       QWidget *parent)
    : QWidget(parent), _user(&user), _folder(std::move(folder)), _secretId(secretId),
      _location(std::move(location)), _stack(new QStackedLayout(this)) {
    setObjectName(QStringLiteral("time-travel:secret"));
    _stack->addWidget(new PageLoadingIndicator);
    detached(load(QPointer<DetachedSecretView>(this)), QStringLiteral("read detached secret"));
}

QCoro::Task<void> DetachedSecretView::load(QPointer<DetachedSecretView> self) {
    std::optional<SecretData> secret;
    std::exception_ptr failure;
    try {
        SecretData answer = co_await readDetached(self->_user, self->_secretId);
        secret = std::move(answer);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    QWidget *shown = nullptr;
    if (secret && self->_user) {
        ViewSecretWithData::Options options;
        options.folder = self->_folder;
        options.secret = std::move(*secret);
        options.onSaved = [](const Summary &, const SecretData &) {};
        options.onEdit = [] {};
        options.onCancel = [] {};
        options.location = self->_location;
        options.readOnly = true;
        shown = new ViewSecretWithData(*self->_user, std::move(options));
    } else {
        shown = new AsyncSnapshotError(failure, AppContext::intlOf(self).readSecretError());
    }
    self->_stack->addWidget(shown);
    self->_stack->setCurrentWidget(shown);
    emit self->loaded();
}
