#pragma once

#include "secret_forms/forms/SecretFormWidget.h"
#include "secret_forms/records/NoteFormRecord.h"

// A text, hidden until shown in the view mode, with what every secret has.
class NoteForm : public SecretFormWidget<NoteFormRecord> {
    Q_OBJECT
public:
    explicit NoteForm(const SecretFormContext &context, QWidget *parent = nullptr);

protected:
    QCoro::Task<NoteFormRecord> getFormDataType(FormData data) override;
};
