#include "secret_actions/SecretGate.h"

#include "forms/dialogs/VerifyPasswordDialog.h"
#include "icons/ContextMenuController.h"
#include "model/preferences/UserPreferences.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "navigation/ViewSecretRoute.h"

bool requiresVerification(User &user, const Document &document) {
    return user.preferences().security().passwordVerification().enabled() ||
           (document.meta.flags & 1U) != 0;
}

QCoro::Task<bool> passVerificationGate(QPointer<QWidget> context, QPointer<User> user,
                                       Document document) {
    ContextMenuController::instance().hide();
    if (!user)
        co_return false;
    if (!requiresVerification(*user, document))
        co_return true;
    QWidget *parent = context ? context.data() : AppContext::currentContext();
    const std::optional<AccountVerification> answer =
        co_await openVerifyPassword(parent, false, user.data());
    // Nothing counts as not verified.
    if (!answer || !answer->verified || !user)
        co_return false;
    co_return true;
}

void grantPassForPage(User &user, const Document &document) {
    if (requiresVerification(user, document))
        user.verifiedSecrets().grant(document.secretId);
}

QCoro::Task<bool> viewSecret(QWidget *context, User &user, Document document,
                             std::shared_ptr<const ViewSecretRoute> listRoute) {
    QPointer<User> alive(&user);
    const bool passed = co_await passVerificationGate(context, alive, document);
    if (!passed || !alive)
        co_return false;
    // The page opened next uses the pass instead of asking again.
    grantPassForPage(*alive, document);
    listRoute->goViewSecret(document.secretId, document.folderId, document.extra);
    co_return true;
}

namespace {

QCoro::Task<void> runGated(QPointer<QWidget> context, QPointer<User> user, Document document,
                           GatedAction action) {
    const bool passed = co_await passVerificationGate(context, user, document);
    if (passed)
        co_await action();
}

QCoro::Task<std::optional<QString>> runGatedText(QPointer<QWidget> context, QPointer<User> user,
                                                 Document document, GatedText action) {
    const bool passed = co_await passVerificationGate(context, user, document);
    if (!passed)
        co_return std::nullopt;
    std::optional<QString> text = co_await action();
    co_return text;
}

} // namespace

GatedAction wrapVerifyCheck(QWidget *context, User &user, const Document &document,
                            GatedAction action) {
    if (!requiresVerification(user, document))
        return action;
    QPointer<QWidget> guardedContext(context);
    QPointer<User> alive(&user);
    return [guardedContext, alive, document, action] {
        return runGated(guardedContext, alive, document, action);
    };
}

GatedText wrapVerifyCheck(QWidget *context, User &user, const Document &document,
                          GatedText action) {
    if (!requiresVerification(user, document))
        return action;
    QPointer<QWidget> guardedContext(context);
    QPointer<User> alive(&user);
    return [guardedContext, alive, document, action] {
        return runGatedText(guardedContext, alive, document, action);
    };
}
