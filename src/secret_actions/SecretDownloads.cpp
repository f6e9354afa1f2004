/*
 * Saves a PEM certificate or a credential list as a file on the person's disk. Each download
 * checks the kind of secret, turns its text into UTF-8 bytes and passes them to offer, which runs
 * the export and reports the outcome. A secret of another kind ends the download without a
 * message.
 */
#include "secret_actions/SecretDownloads.h"

#include "controls/AppToastPresenter.h"
#include "helpers/FileStorage.h"
#include "helpers/SuggestedFileName.h"
#include "l10n/AppLocalizations.h"
#include "model/errors/ExceptionMessage.h"
#include "navigation/AppContext.h"
#include "secret_actions/ActionSupport.h"

#include <QPointer>
#include <QWidget>

namespace {

// Offers the bytes for saving; a saved file is confirmed, a cancel is
// silent and a failure shows in the banner.
QCoro::Task<void> offer(QPointer<QWidget> context, QByteArray bytes, QString name,
                        QString confirmation) {
    // The widget may be gone by now; the export then gets a null parent.
    QWidget *parent = context ? context->window() : nullptr;
    std::exception_ptr failure;
    bool saved = false;
    try {
        saved = co_await exportBuffer(secret_actions::fileDialogs(), parent, std::move(bytes),
                                      std::move(name));
    } catch (...) {
        // Kept for the code after the try block, which builds the message; saved stays false in
        // this case.
        failure = std::current_exception();
    }
    if (failure) {
        secret_actions::showBanner(AppContext::intl().exportFailure(getExceptionMessage(failure)));
        co_return;
    }
    if (saved) {
        AppToastPresenter toasts;
        toasts.showSuccessMessage(confirmation);
    }
}

} // namespace

QCoro::Task<void> downloadCertificate(QWidget *context, SecretData secret) {
    const auto *pem = secret.secret.as<Secret_Pem>();
    if (!pem)
        co_return;
    co_await offer(context, pem->certificate.toUtf8(),
                   suggestedFileName(secret.meta.label, QStringLiteral("pem")),
                   AppContext::intl().certificateExported());
}

QCoro::Task<void> downloadCredentialList(QWidget *context, SecretData secret) {
    const auto *list = secret.secret.as<Secret_List>();
    if (!list)
        co_return;
    // UTF-8, like the certificate: one byte per character would garble every
    // character past U+00FF.
    co_await offer(context, getCredentialValues(list->items).toUtf8(),
                   suggestedFileName(secret.meta.label, QStringLiteral("txt")),
                   AppContext::intl().listExported());
}

// Writes one name=value line per item, each closed by a newline, the last one too. Items user/ann
// and pin/12 give the lines user=ann and pin=12; an empty list gives an empty text.
QString getCredentialValues(const std::vector<Credential> &items) {
    QString text;
    for (const Credential &item : items)
        text += item.name + QLatin1Char('=') + item.value + QLatin1Char('\n');
    return text;
}
