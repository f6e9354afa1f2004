/*
 * Turns an "otpauth:" address, asked for in a dialog or handed in by a caller, into a stored TOTP
 * secret. The core library parses the address under a banner guard, and the creation then runs
 * detached with its own error handling. Dialog and parsing both suspend, so the user is held by
 * QPointer and tested again afterwards.
 */
#include "secret_actions/OtpImport.h"

#include "controls/AppBannerPresenter.h"
#include "model/CoreCalls.h"
#include "model/Detached.h"
#include "model/GuardFfiCall.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "secret_actions/ActionSupport.h"
#include "secret_actions/SecretActions.h"
#include "secret_actions/dialogs/UrlDialog.h"

#include <QCoro/QCoroFuture>
#include <QPointer>

namespace {

QCoro::Task<void> parseAndCreate(QPointer<User> user, QString location, QString url,
                                 Summary folder) {
    Secret parsed = co_await CoreCalls::instance().totpSecretByUri(url);
    const auto *totp = parsed.as<Secret_Totp>();
    // The address can parse to another kind of secret, and the user may be gone by now; either way
    // no secret is created.
    if (!totp || !user)
        co_return;
    NewSecret pair;
    pair.meta.kind = SecretType::totp;
    pair.meta.flags = 0;
    pair.meta.label = totp->accountName;
    pair.meta.lastUpdated = secret_actions::lastUpdatedNow();
    pair.meta.favorite = false;
    pair.secret = parsed;
    std::vector<NewSecret> secrets{std::move(pair)};
    // Not awaited: the import is done once the creation has started.
    detached(createSecret(*user, location, folder, std::move(secrets)),
             QStringLiteral("create imported authenticator"));
}

} // namespace

QCoro::Task<void> importOtpAuthUrl(User &user, QString location, Summary folder) {
    QPointer<User> alive(&user);
    const std::optional<QString> url = co_await openOtpUrlDialog(AppContext::currentContext());
    if (!url || !alive)
        co_return;
    co_await importTotpSecret(*alive, location, *url, folder);
}

QCoro::Task<void> importTotpSecret(User &user, QString location, QString url, Summary folder) {
    QPointer<User> alive(&user);
    AppBannerPresenter banner;
    // The captured references stay valid because this coroutine owns the locals and is suspended
    // until the guard finishes.
    auto start = [&] { return parseAndCreate(alive, location, url, folder); };
    co_await guardFfiCall(start, banner);
}
