#pragma once

#include "ffi/api/types/SecretData.h"
#include "secret_forms/records/SecretFormRecord.h"

#include <stdexcept>

// Between stored secrets and the records of the secret forms: the record that
// pre-fills a form, and the secret a submitted record is saved as.
namespace FormRecordConversion {

// Thrown for a type that has no form, and for a link secret.
class UnsupportedFormType : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "unsupported form type SecretType.…"
[[noreturn]] void throwUnsupported(SecretType type);

// The record that pre-fills the form of a stored secret in `folder`.
// Stored dates that cannot be read are left out.
SecretFormRecord getFormRecord(const Summary &folder, const SecretData &secretData);

// The secret a new secret's record is saved as. A file record's path goes
// through getFileSecret, so anything but a regular file throws.
Secret newSecret(const SecretFormRecord &record);

// The secret an edited secret's record is saved as, given the stored secret
// and the record the form was opened with. Beside the new-secret rules:
// empty optional card and bank texts are saved as absent; a date the person
// left as it was keeps its stored text (also one that could not be read); a
// one-time-password secret keeps its stored digits, step, URL and key, so its
// code can still be computed; a password secret keeps the name the form does
// not show; a PEM secret whose text is unchanged keeps its count of blocks;
// a file secret keeps its stored file unless
// another one was chosen.
Secret editedSecret(const SecretFormRecord &record, const SecretData &stored,
                    const SecretFormRecord &initial);

// Stored ISO-8601 text as a date-time, none when absent or unreadable.
std::optional<QDateTime> parseStoredDate(const std::optional<QString> &text);

} // namespace FormRecordConversion
