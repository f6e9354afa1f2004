/*
 * Builds the cells of a one-time-password entry and turns the submitted form back into a record.
 * The constructor settles the folder through savedIn before it makes a cell, then adds the code
 * cell when viewing, the account and issuer cells, and the shared closing part. validate refuses a
 * form without a stored entry, and getFormDataType joins the typed fields with the key of the
 * entry the form was opened with.
 */
#include "secret_forms/forms/TotpForm.h"

#include "controls/ControlCatalogue.h"
#include "forms/TotpCodeFormCell.h"
#include "l10n/AppLocalizations.h"
#include "model/user/User.h"

#include <QVBoxLayout>

namespace {

constexpr int codeGap = 16;

// Works on its own copy, since the flag must be changed before the base constructor receives the
// context.
SecretFormContext withoutSaveWhenNew(SecretFormContext context) {
    if (!context.initial<TotpFormRecord>())
        context.showActions = false;
    return context;
}

} // namespace

Summary TotpForm::savedIn(const SecretFormContext &context) {
    // A context without a user also falls through to its own folder.
    if (context.user)
        if (std::optional<Summary> folder = context.user->folders().authenticator())
            return *folder;
    return context.folder;
}

TotpForm::TotpForm(const SecretFormContext &context, QWidget *parent)
    : SecretFormWidget(withoutSaveWhenNew(context), QStringLiteral("totp"), false, parent) {
    const AppLocalizations &messages = controlCatalogue(this);
    const std::optional<TotpFormRecord> &initial = initialValue();
    beginCells(savedIn(context), QStringLiteral("name-input"));
    // Read before the cells are added, because the issuer cell must know whether a comment cell
    // follows it.
    std::optional<QString> comment = initial ? initial->userData.comment : std::nullopt;

    // An entry stored without a URL shows neither the code nor the gap below it.
    if (isReadOnly() && initial && initial->url) {
        addCell(new TotpCodeFormCell(formKey(), *initial->url));
        auto *gap = new QWidget;
        gap->setFixedHeight(codeGap);
        addCell(gap);
    }

    CellSetup account;
    account.name = QStringLiteral("account");
    account.keyPart = QStringLiteral("account-input");
    account.label = messages.account();
    account.required = true;
    if (initial)
        account.initialValue = initial->account;
    addTextCell(std::move(account));

    CellSetup issuer;
    issuer.name = QStringLiteral("issuer");
    issuer.keyPart = QStringLiteral("issuer-input");
    issuer.label = messages.issuerInput();
    issuer.required = true;
    // When viewing an entry with no comment, the comment cell is left out and the issuer closes
    // the group; otherwise the comment cell comes after it.
    issuer.last = isReadOnly() && leftOut(comment);
    if (initial)
        issuer.initialValue = initial->issuer;
    addTextCell(std::move(issuer));
    endCells(std::move(comment));
}

QCoro::Task<bool> TotpForm::validate() {
    // Without the stored entry there is no key to save.
    if (!initialValue())
        co_return false;
    const bool valid = co_await SecretFormWidget::validate();
    co_return valid;
}

QCoro::Task<TotpFormRecord> TotpForm::getFormDataType(FormData data) {
    TotpFormRecord record;
    fillShared(record, data);
    record.account = text(data, QStringLiteral("account"));
    record.issuer = text(data, QStringLiteral("issuer"));
    // The key stays as stored; the address is rebuilt by the save road.
    if (initialValue())
        record.secretKey = initialValue()->secretKey;
    UserData userData = co_await recordUserData(data);
    record.userData = std::move(userData);
    co_return record;
}
