#pragma once

#include "secret_forms/forms/SecretFormWidget.h"
#include "secret_forms/records/AccountFormRecord.h"

// A login: a user name, a password and an optional website, with what every
// secret has. The website must be an address the core library accepts.
class AccountForm : public SecretFormWidget<AccountFormRecord> {
    Q_OBJECT
public:
    explicit AccountForm(const SecretFormContext &context, QWidget *parent = nullptr);

protected:
    Validators getStateValidators() override;
    QCoro::Task<AccountFormRecord> getFormDataType(FormData data) override;
};
