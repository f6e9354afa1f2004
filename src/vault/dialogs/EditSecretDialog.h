#pragma once

#include "ffi/api/types/SecretData.h"
#include "ffi/api/types/Summary.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class User;

// Edits one stored secret outside its page (the security report): the
// form of the secret's type in edit mode with Save and Cancel, titled
// "Edit". It fills a window narrower than 768 and is a centred dialog
// otherwise; only its own buttons close it. A failed save leaves it open.
// Control keys: "edit-secret-dialog", "edit-secret:full-screen" or
// "edit-secret:dialog", "secret:form-scroll".
class EditSecretDialog : public QWidget {
    Q_OBJECT
public:
    EditSecretDialog(User &user, QString location, Summary folder, SecretData secret,
                     bool fillsWindow, QWidget *parent = nullptr);

private:
    QWidget *buildForm(User &user, const QString &location, const Summary &folder,
                       const SecretData &secret);
};

// Opens the dialog on the main navigator ("edit-secret"); true once a save
// succeeded, false when cancelled or when nobody is signed in.
QCoro::Task<bool> openEditSecretDialog(QString location, Summary folder, SecretData secret);
