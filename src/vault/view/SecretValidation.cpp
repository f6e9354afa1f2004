#include "vault/view/SecretValidation.h"

#include "controls/TabOrder.h"
#include "model/CoreCalls.h"
#include "model/Detached.h"
#include "model/preferences/UserPreferences.h"
#include "model/user/User.h"
#include "vault/view/SecurityAlert.h"

#include <QCoro/QCoroFuture>
#include <QCryptographicHash>
#include <QVBoxLayout>

namespace {

constexpr int strongEnough = 3;

} // namespace

SecretValidation::SecretValidation(User &user, SecretData secret, QWidget *parent)
    : QWidget(parent), _user(&user), _layout(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("secret:validation"));
    _layout->setContentsMargins(16, 0, 16, 16);
    hide();
    detached(run(std::move(secret)), QStringLiteral("check a password"));
}

QString SecretValidation::sha1Hex(const QString &password) {
    QByteArray utf8 = password.toUtf8();
    const QByteArray digest = QCryptographicHash::hash(utf8, QCryptographicHash::Sha1).toHex();
    utf8.fill('\0');
    return QString::fromLatin1(digest).toLower();
}

QCoro::Task<std::optional<ValidatePasswordResult>>
SecretValidation::validateSecret(QPointer<User> user, SecretData secret) {
    const auto *login = secret.secret.as<Secret_Account>();
    if (!login)
        co_return ValidatePasswordResult{};
    if (!user)
        co_return std::nullopt;
    const QString password = login->password;
    const std::vector<QString> words{login->account};
    int score = 0;
    try {
        QFuture<GeneratedPassword> measuring =
            CoreCalls::instance().measureEntropyWith(password, words);
        GeneratedPassword measured = co_await measuring;
        score = int(measured.score);
    } catch (...) {
        // A failed measure shows nothing; the page works on.
        co_return std::nullopt;
    }
    const bool weak = score < strongEnough;
    if (!user)
        co_return std::nullopt;
    const PasswordCheck &check = user->preferences().security().passwordCheck();
    if (!check.enabled())
        co_return ValidatePasswordResult{true, weak};
    const QString server = check.server();
    // No service at all means no lookup is made, as with the check off: the
    // report says the same.
    if (server.trimmed().isEmpty())
        co_return ValidatePasswordResult{true, weak};
    bool listed = false;
    try {
        QFuture<bool> lookup = CoreCalls::instance().passwordHashExists(sha1Hex(password), server);
        listed = co_await lookup;
    } catch (...) {
        // A lookup that failed is shown as nothing at all: the weak notice
        // alone would read as "checked, and not breached".
        qWarning("password check: the breach lookup failed");
        co_return ValidatePasswordResult{true, false};
    }
    co_return ValidatePasswordResult{!listed, weak};
}

QCoro::Task<void> SecretValidation::run(SecretData secret) {
    QPointer<SecretValidation> self(this);
    std::optional<ValidatePasswordResult> result =
        co_await validateSecret(_user, std::move(secret));
    if (!self)
        co_return;
    apply(result);
}

void SecretValidation::apply(std::optional<ValidatePasswordResult> result) {
    _pending = false;
    _result = result;
    if (_alert)
        delete _alert;
    const bool show = result && (!result->passed || result->weak);
    if (show) {
        _alert = new SecurityAlert(!result->passed, result->weak, this);
        _layout->addWidget(_alert);
    }
    setVisible(show);
    // Made after the page: Tab reaches "Learn more" where the alert stands,
    // under the header, not after the page's last control.
    if (_alert)
        TabOrder::placeInLayoutOrder(_alert);
    emit finished();
}
