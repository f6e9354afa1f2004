#pragma once

#include "secret_forms/forms/SecretFormWidget.h"
#include "secret_forms/records/BankFormRecord.h"

// A bank account: its number (digits only), routing or sort code, IBAN,
// SWIFT and BIC, kept exactly as typed, with what every secret has.
class BankForm : public SecretFormWidget<BankFormRecord> {
    Q_OBJECT
public:
    explicit BankForm(const SecretFormContext &context, QWidget *parent = nullptr);

protected:
    QCoro::Task<BankFormRecord> getFormDataType(FormData data) override;
};
