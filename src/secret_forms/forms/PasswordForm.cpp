/*
 * Places one password cell between the shared cells and reads its value back into a
 * PasswordFormRecord.
 */
#include "secret_forms/forms/PasswordForm.h"

PasswordForm::PasswordForm(const SecretFormContext &context, QWidget *parent)
    : SecretFormWidget(context, QStringLiteral("password"), true, parent) {
    const std::optional<PasswordFormRecord> &initial = initialValue();
    beginCells();
    std::optional<QString> comment = initial ? initial->userData.comment : std::nullopt;

    addPasswordCell(initial ? std::optional<QString>(initial->password) : std::nullopt,
                    isReadOnly() && leftOut(comment));
    endCells(std::move(comment));
}

QCoro::Task<PasswordFormRecord> PasswordForm::getFormDataType(FormData data) {
    PasswordFormRecord record;
    fillShared(record, data);
    // addPasswordCell names its field "passphrase", although its widget key and this form's prefix
    // say password; reading another name would lose the value.
    record.password = text(data, QStringLiteral("passphrase"));
    UserData userData = co_await recordUserData(data);
    record.userData = std::move(userData);
    co_return record;
}
