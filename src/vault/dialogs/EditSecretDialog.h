#pragma once

#include "ffi/api/types/SecretData.h"
#include "ffi/api/types/Summary.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class User;

// Edits one stored secret outside its page (the security report): the
// form of the secret's type in edit mode with Save and Cancel, titled
// "Edit". It fills the window under a dialog app bar whose back button
// closes it, at every width (on a wide window the form keeps a readable
// width); only its own controls close it, and Escape, which like the back
// arrow asks first when something was changed. A failed save leaves it open.
// Control keys: "edit-secret-dialog", "edit-secret:full-screen",
// "secret:form-scroll".
class EditSecretDialog : public QWidget {
    Q_OBJECT
public:
    EditSecretDialog(User &user, QString location, Summary folder, SecretData secret,
                     bool fillsWindow, QWidget *parent = nullptr);

private:
    QWidget *buildForm(User &user, const QString &location, const Summary &folder,
                       const SecretData &secret, bool fillsWindow);
};

// Opens the dialog on the main navigator ("edit-secret"); true once a save
// succeeded, false when cancelled or when nobody is signed in.
QCoro::Task<bool> openEditSecretDialog(QString location, Summary folder, SecretData secret);
