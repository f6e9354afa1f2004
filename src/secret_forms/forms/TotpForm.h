#pragma once

#include "secret_forms/forms/SecretFormWidget.h"
#include "secret_forms/records/TotpFormRecord.h"

// An authenticator entry: the current one-time code when viewing, and its
// name, account name and issuer, with what every secret has. It lives in the
// account's authenticator folder, so it has no folder cell; its key and
// address come only from an import, so without a stored entry it offers no
// Save and submits nothing.
class TotpForm : public SecretFormWidget<TotpFormRecord> {
    Q_OBJECT
public:
    explicit TotpForm(const SecretFormContext &context, QWidget *parent = nullptr);

    // Where the entry is saved: the authenticator folder, or, when the
    // account has none, the folder the form was opened with.
    static Summary savedIn(const SecretFormContext &context);

protected:
    QCoro::Task<bool> validate() override;
    QCoro::Task<TotpFormRecord> getFormDataType(FormData data) override;
};
