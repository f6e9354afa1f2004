#pragma once

#include "secret_forms/forms/SecretFormWidget.h"
#include "secret_forms/records/PasswordFormRecord.h"

// A password alone, with what every secret has.
class PasswordForm : public SecretFormWidget<PasswordFormRecord> {
    Q_OBJECT
public:
    explicit PasswordForm(const SecretFormContext &context, QWidget *parent = nullptr);

protected:
    QCoro::Task<PasswordFormRecord> getFormDataType(FormData data) override;
};
