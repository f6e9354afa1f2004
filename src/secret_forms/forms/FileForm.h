#pragma once

#include "secret_forms/forms/SecretFormWidget.h"
#include "secret_forms/records/FileFormRecord.h"

// A file kept in the account: chosen from disk when creating or replacing
// it; viewed, its menu downloads it, copies its name and offers the file's
// facts. With what every secret has.
class FileForm : public SecretFormWidget<FileFormRecord> {
    Q_OBJECT
public:
    explicit FileForm(const SecretFormContext &context, QWidget *parent = nullptr);

protected:
    QCoro::Task<FileFormRecord> getFormDataType(FormData data) override;
};
