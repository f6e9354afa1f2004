#pragma once

#include "ffi/api/types/SecretData.h"
#include "ffi/api/types/Summary.h"
#include "ffi/api/vcard/Kind.h"
#include "model/Clock.h"
#include "secret_forms/SecretFormContext.h"
#include "secret_forms/SecretFormSubmit.h"
#include "secret_forms/records/SecretFormRecord.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class User;

// The one control through which a screen shows a secret's form: it picks the
// form of the type, decides the mode (create, view or edit), and gives the
// form its keys, initial record, submit handler and name check. It keeps no
// state of its own.
class SecretForm : public QWidget {
    Q_OBJECT
public:
    enum class Mode { create, view, edit };

    struct Options {
        // The current location; the save operations use it.
        QString location;
        // The folder the secret lives in, or is created for.
        Summary folder;
        SecretType type = SecretType::account;
        // The stored secret; absent when creating.
        std::optional<SecretData> secretData;
        std::optional<Kind> contactType;
        bool readOnly = false;
        bool showActions = false;
        // From getFormRecord; absent when creating.
        std::optional<SecretFormRecord> formRecord;
        std::function<void()> onCancel;
        SecretSavedCallback onSaved;
        std::optional<QString> submitLabel;
        // The signed-in user; the surrounding scope's when absent.
        User *user = nullptr;
        const Clock *clock = nullptr;
    };

    // Makes the form of one type from what the host gives it.
    using Builder = std::function<QWidget *(const SecretFormContext &context)>;

    // The parent must be inside the signed-in user's scope unless the
    // options name the user. A type without a form throws "unsupported form
    // type SecretType.…".
    SecretForm(Options options, QWidget *parent);

    Mode mode() const { return _mode; }
    QWidget *form() const { return _form; }

    static Mode modeOf(bool readOnly, bool hasSecret);
    // The builder of a type's form, or none while that form is not built.
    static Builder builder(SecretType type);
    // Replaces a type's builder (a form landing, a test).
    static void setBuilder(SecretType type, Builder builder);

private:
    Mode _mode;
    QPointer<QWidget> _form;
};
