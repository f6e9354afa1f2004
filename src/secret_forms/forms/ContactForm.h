#pragma once

#include "secret_forms/forms/SecretFormWidget.h"
#include "secret_forms/records/ContactFormRecord.h"

// A contact: the sections of its card's kind, then the comment, tags and
// custom fields every secret has. A field that leaves the form leaves no
// value behind (a removed entry, a rebuilt list). Saving rebuilds the card
// from the sections' values: only the properties of the sections this kind
// shows; everything else stays as stored.
class ContactForm : public SecretFormWidget<ContactFormRecord> {
    Q_OBJECT
public:
    explicit ContactForm(const SecretFormContext &context, QWidget *parent = nullptr);

    // The stored card's kind; the host's for a new contact.
    Kind kind() const { return _kind; }

protected:
    QCoro::Task<ContactFormRecord> getFormDataType(FormData data) override;

private:
    Kind _kind;
};
