#pragma once

#include "ffi/api/types/SecretData.h"
#include "ffi/api/types/Summary.h"
#include "secret_forms/SecretFormSubmit.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class SecretForm;
class SecretValidation;
class User;
class ViewSecretHeader;

// A loaded secret in view or edit mode. Viewing: the header with the
// favourite toggle and the actions menu, the password check, the read-only
// form and the detail line. Editing: the editable form with Save and
// Cancel. Read-only (the history of a secret) shows no actions menu and a
// disabled favourite toggle. The scroll area's control key is
// "secret:form-scroll".
class ViewSecretWithData : public QWidget {
    Q_OBJECT
public:
    struct Options {
        Summary folder;
        SecretData secret;
        // Told the folder the secret now lives in and the saved secret.
        SecretSavedCallback onSaved;
        bool editing = false;
        std::function<void()> onEdit;
        std::function<void()> onCancel;
        // The location the form and the actions act for; the router's when
        // absent.
        std::optional<QString> location;
        bool readOnly = false;
    };

    ViewSecretWithData(User &user, Options options, QWidget *parent = nullptr);

    bool isEditing() const { return _options.editing; }
    SecretForm *form() const { return _form; }
    ViewSecretHeader *header() const { return _header; }
    SecretValidation *validation() const { return _validation; }

private:
    QWidget *buildView(User &user);
    QWidget *buildEdit(User &user);
    void savedFromEdit(const Summary &folder, const SecretData &secret);

    Options _options;
    QPointer<User> _user;
    SecretForm *_form = nullptr;
    ViewSecretHeader *_header = nullptr;
    SecretValidation *_validation = nullptr;
};
