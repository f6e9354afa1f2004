#pragma once

#include "secret_forms/forms/SecretFormWidget.h"
#include "secret_forms/records/PemFormRecord.h"

// PEM-encoded certificates or keys as text, hidden until shown in the view
// mode, with what every secret has. The text is kept as typed, not parsed.
class PemForm : public SecretFormWidget<PemFormRecord> {
    Q_OBJECT
public:
    explicit PemForm(const SecretFormContext &context, QWidget *parent = nullptr);

protected:
    QCoro::Task<PemFormRecord> getFormDataType(FormData data) override;
};
