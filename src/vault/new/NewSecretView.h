#pragma once

#include "ffi/api/types/SecretType.h"
#include "ffi/api/types/Summary.h"
#include "ffi/api/vcard/Kind.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class DocumentSession;
class ScreenFactories;
class SecretForm;
class User;

// The page where a secret of one type is created under a list route: the
// form of the type in create mode with Save and Cancel, and, for one-time
// passwords, "Import URL", which reads an otpauth address into the
// account's authenticator folder. On the authenticator folder's page every
// new secret is a one-time password. The create mode is set after the first
// frame (the add-secret button then hides); Cancel clears it and goes back
// one step, or to the list when there is no step to go back to.
// Control keys: "NewSecretView", "secret:form-scroll", "new-secret:import-url".
class NewSecretView : public QWidget {
    Q_OBJECT
public:
    NewSecretView(User &user, QString location, Summary folder, SecretType type,
                  std::optional<Kind> contactType, QWidget *parent = nullptr);
    ~NewSecretView() override;

    SecretType formType() const { return _type; }
    SecretForm *form() const { return _form; }

    // Puts the page in place of the placeholder the router shows.
    static void registerOn(ScreenFactories &factories);

private:
    void cancel();

    QPointer<User> _user;
    QString _location;
    Summary _summary;
    SecretType _type;
    std::shared_ptr<DocumentSession> _session;
    SecretForm *_form = nullptr;
};
