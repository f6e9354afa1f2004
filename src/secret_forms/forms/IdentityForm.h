#pragma once

#include "secret_forms/forms/SecretFormWidget.h"
#include "secret_forms/records/IdentityFormRecord.h"

// An identity document or identifier: its kind, number, place of issue and
// its issue and expiry days, with what every secret has.
class IdentityForm : public SecretFormWidget<IdentityFormRecord> {
    Q_OBJECT
public:
    explicit IdentityForm(const SecretFormContext &context, QWidget *parent = nullptr);

protected:
    QCoro::Task<IdentityFormRecord> getFormDataType(FormData data) override;
};
