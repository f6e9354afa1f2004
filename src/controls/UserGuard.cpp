/*
 * Keeps one page in step with the signed-in user. Each change of the sign-in state runs follow(),
 * which drops the old page through letGo() and builds a new one in a fresh UserScope. letGo()
 * still reads the old user, so that user must be alive when the notification arrives.
 */
#include "controls/UserGuard.h"

#include "model/UserScope.h"
#include "model/preferences/UserPreferences.h"
#include "model/user/Authenticated.h"
#include "model/user/User.h"
#include "navigation/RetiredWidget.h"

#include <QVBoxLayout>

namespace {

// The notifiers of the user model that pages listen to.
QList<QObject *> notifiersOf(User &user) {
    MessageManager &messages = user.messages();
    UserSearch &search = user.documents().search().search();
    // letGo() cuts connections from these objects only, so a notifier missing here would stay
    // connected to the old page until that page is deleted.
    return {&user,
            &user.userName(),
            &user.servers(),
            &user.devices(),
            &user.folders(),
            &user.editor(),
            &messages.count(),
            &messages.systemMessages(),
            &search.query(),
            &search.results(),
            &messages.progress(),
            &user.preferences().shortcuts(),
            &user.preferences().security().authenticator()};
}

} // namespace

UserGuard::UserGuard(Authenticated &authenticated, Builder buildChild, QWidget *parent)
    : QWidget(parent), _authenticated(authenticated), _build(std::move(buildChild)) {
    setObjectName(QStringLiteral("user-guard"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&authenticated, &Notifier::changed, this, &UserGuard::follow);
    follow();
}

QWidget *UserGuard::child() const {
    return _scope ? _scope->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void UserGuard::follow() {
    User *user = _authenticated.user();
    // Nothing to do when the same user still has a scope, or when there is still no user. The same
    // user with a vanished scope falls through and gets a new page.
    if (user == _user && (_scope || !user))
        return;
    letGo();
    _user = user;
    if (!user)
        return;
    _scope = new UserScope(user, this);
    // Without a builder an empty widget stands in, so the scope gets a child either way.
    _scope->setChild(_build ? _build(_scope) : new QWidget(_scope));
    layout()->addWidget(_scope);
}

void UserGuard::letGo() {
    if (_scope) {
        if (_user) {
            // Nothing below may hear from the departing user again.
            const QList<QObject *> notifiers = notifiersOf(*_user);
            // The search covers descendants at every depth but not the scope itself, which is
            // therefore appended.
            QList<QObject *> below = _scope->findChildren<QObject *>();
            below.append(_scope);
            for (QObject *notifier : notifiers) {
                for (QObject *receiver : std::as_const(below))
                    QObject::disconnect(notifier, nullptr, receiver, nullptr);
            }
        }
        // Out of the layout first, so the retired page takes no room beside its successor while it
        // awaits deletion.
        layout()->removeWidget(_scope);
        retireWidget(_scope);
    }
    _scope = nullptr;
    _user = nullptr;
}
