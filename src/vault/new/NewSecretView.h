#pragma once

#include "ffi/api/types/SecretType.h"
#include "ffi/api/types/Summary.h"
#include "ffi/api/vcard/Kind.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class DocumentSession;
class ScreenFactories;
class SecretForm;
class User;

// The page where a secret of one type is created under a list route: the
// form of the type in create mode with Save and Cancel. A one-time password
// comes only from its "otpauth:" address, so for one (and on the
// authenticator folder's page, where every new secret is one) the page shows
// no fields but the ways to add it: "Import URL", "Scan QR Code" where a
// camera exists, and Cancel; the import goes into the account's
// authenticator folder. The create mode is set after the first
// frame (the add-secret button then hides); Cancel clears it and goes back
// one step, or to the list when there is no step to go back to.
// Control keys: "NewSecretView", "secret:form-scroll", "new-secret:import",
// "new-secret:import-url", "new-secret:scan", "new-secret:cancel".
class NewSecretView : public QWidget {
    Q_OBJECT
public:
    NewSecretView(User &user, QString location, Summary folder, SecretType type,
                  std::optional<Kind> contactType, QWidget *parent = nullptr);
    ~NewSecretView() override;

    SecretType formType() const { return _type; }
    // Null on a one-time password's page, which shows the import instead.
    SecretForm *form() const { return _form; }

    // Puts the page in place of the placeholder the router shows.
    static void registerOn(ScreenFactories &factories);

private:
    void cancel();
    QWidget *importChoices(const Summary &into, QWidget *parent);
    static QCoro::Task<void> scanOtpAuthUrl(QPointer<User> user, QString location, Summary into);

    QPointer<User> _user;
    QString _location;
    Summary _summary;
    SecretType _type;
    std::shared_ptr<DocumentSession> _session;
    SecretForm *_form = nullptr;
};
