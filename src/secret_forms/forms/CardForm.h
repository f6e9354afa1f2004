#pragma once

#include "secret_forms/forms/SecretFormWidget.h"
#include "secret_forms/records/CardFormRecord.h"

// A payment card: number, CVV, expiry, the name on the card and an ATM PIN,
// with what every secret has. Number, CVV and PIN take digits only.
class CardForm : public SecretFormWidget<CardFormRecord> {
    Q_OBJECT
public:
    explicit CardForm(const SecretFormContext &context, QWidget *parent = nullptr);

protected:
    QCoro::Task<CardFormRecord> getFormDataType(FormData data) override;
};
