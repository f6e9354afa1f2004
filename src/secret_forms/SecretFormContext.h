#pragma once

#include "ffi/api/types/SecretData.h"
#include "ffi/api/types/Summary.h"
#include "ffi/api/vcard/Kind.h"
#include "forms/FormKey.h"
#include "forms/FormWidgetState.h"
#include "forms/StateKey.h"
#include "secret_forms/SecretAvailability.h"
#include "secret_forms/SecretFormSubmit.h"
#include "secret_forms/fields/FileMetaData.h"
#include "secret_forms/records/SecretFormRecord.h"

#include <QString>

#include <functional>
#include <optional>

// Everything the host gives the form of a secret's type; the form's builder
// turns it into the form.
class User;

struct SecretFormContext {
    // The signed-in user; the form's scope's when null.
    User *user = nullptr;
    FormKey *formKey = nullptr;
    // Set in edit mode only: lets a host reach the form being edited.
    StateKey<FormWidgetState> *stateKey = nullptr;
    // None when creating.
    std::optional<SecretFormRecord> initialRecord;
    // "name" when editable, none when read-only.
    std::optional<QString> autofocusField;
    SecretFormSubmit onSubmit;
    std::optional<QString> submitLabel;
    bool readOnly = false;
    std::function<void()> onCancel;
    bool showActions = false;
    SecretAvailabilityCheck checkAvailability;
    // The folder the secret lies in, or is created for.
    Summary folder;
    // The stored secret when editing or viewing.
    std::optional<SecretData> secretData;
    // Read by the contact form only.
    Kind contactType = Kind::individual;
    // Read by the file form only: the stored file's facts (none when
    // creating), and, with a stored secret, the action that decrypts the file
    // and shows it in the image preview.
    std::optional<FileMetaData> fileMeta;
    std::function<void()> onPreview;

    // The initial record of the form's own type, none when creating.
    template <typename Record> std::optional<Record> initial() const {
        if (!initialRecord)
            return std::nullopt;
        if (const Record *record = initialRecord->as<Record>())
            return *record;
        return std::nullopt;
    }
};
