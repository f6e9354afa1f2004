#pragma once

#include "secret_forms/forms/SecretFormWidget.h"
#include "secret_forms/records/CredentialsFormRecord.h"

class CredentialsList;

// A named list of key and value pairs, each value hidden like a password and
// every key unique, with what every secret has. The rows come after the
// common cells when editing and before them when viewing.
class CredentialsForm : public SecretFormWidget<CredentialsFormRecord> {
    Q_OBJECT
public:
    explicit CredentialsForm(const SecretFormContext &context, QWidget *parent = nullptr);

    CredentialsList *credentialsList() const { return _list; }

protected:
    QCoro::Task<CredentialsFormRecord> getFormDataType(FormData data) override;

private:
    CredentialsList *getCredentialsList();
    std::optional<QString> checkKey(const QString &fieldName, const QString &text, bool unique);
    std::optional<QString> checkValue(const QString &fieldName, const QString &text);

    CredentialsList *_list = nullptr;
};
