/*
 * Edits the address of the breach-check service and stores it. The button submits the form, whose
 * validator turns down text that checkAddress refuses and whose submit handler hands the address
 * to the PasswordCheck and shows a toast with the outcome. The store keeps its own copies of the
 * strings but only a plain pointer to the PasswordCheck, which must therefore outlive a running
 * store.
 */
#include "settings/security/PasswordCheckServer.h"

#include "controls/Toast.h"
#include "forms/FormKeys.h"
#include "forms/UrlForm.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/preferences/PasswordCheck.h"
#include "navigation/AppContext.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QUrl>

namespace {

QCoro::Task<std::optional<QString>> validServer(QString url, QString mustBeUrl) {
    co_return PasswordCheckServer::checkAddress(url, mustBeUrl);
}

QCoro::Task<std::optional<bool>> storeServer(PasswordCheck *check, QString address, QString url,
                                             QString updated, QString notUpdated) {
    // Trimmed just as checkAddress trims, so the text stored is the text that was judged.
    const bool stored = co_await check->setServer(address, url.trimmed());
    if (stored)
        Toast::showSuccessMessage(updated);
    else
        Toast::showErrorMessage(notUpdated);
    co_return stored;
}

} // namespace

PasswordCheckServer::PasswordCheckServer(PasswordCheck &check, QString address, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("password-check:server"));
    const AppLocalizations &texts = AppContext::intlOf(parent);
    FormWidgetState::Options o;
    o.formKey = &FormKeys::urlFormKey();
    o.key = &FormKeys::urlForm();
    UrlForm::UrlOptions u;
    u.label = texts.serverTitle();
    u.schemes = {QStringLiteral("https:"), QStringLiteral("http:")};
    u.urlValidator = [mustBeUrl = texts.mustBeUrl()](QString url) {
        return validServer(std::move(url), mustBeUrl);
    };
    // Capturing the reference by value would copy the object, so the handler captures this
    // pointer.
    PasswordCheck *service = &check;
    // Made before the button beside it, the field comes first in Tab order.
    _form = new UrlForm(
        std::move(o), std::move(u), UrlFormState{check.server()},
        [service, address, updated = texts.updatedPasswordCheckServer(),
         notUpdated = texts.passwordCheckServerNotUpdated()](UrlFormState state) {
            return storeServer(service, address, std::move(state.url), updated, notUpdated);
        },
        this);
    _form->setObjectName(QStringLiteral("urlForm"));

    auto *update = new QPushButton(texts.update(), this);
    update->setObjectName(QStringLiteral("password-check:update-server"));
    _update = update;
    // A slot can't await the submit, so the task goes to detached together with this widget and a
    // label.
    connect(update, &QPushButton::clicked, this, [this] {
        detached(this, _form->submit(), QStringLiteral("update the breach-check server"));
    });

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(_form, 1);
    row->addWidget(update, 0, Qt::AlignTop);
}

std::optional<QString> PasswordCheckServer::checkAddress(const QString &url,
                                                         const QString &mustBeUrl) {
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    // A path that starts with "//" is a second address typed behind the
    // chosen scheme ("https://ftp://x").
    if (!parsed.isValid() ||
        (scheme != QStringLiteral("https") && scheme != QStringLiteral("http")) ||
        parsed.host().isEmpty() || parsed.path().startsWith(QStringLiteral("//")))
        return mustBeUrl;
    return std::nullopt;
}
