#pragma once

#include "ffi/api/types/SecretData.h"
#include "model/Notifier.h"
#include "model/user/DocumentMode.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <optional>

class User;

// One secret open in the detail area: whose it is, in which mode, and the
// secret as last read or saved. A closed session holds nothing.
class DocumentSession : public Notifier {
    Q_OBJECT
public:
    DocumentSession(User *user, DocumentMode mode, QObject *parent = nullptr);

    User *user() const;
    const std::optional<DocumentMode> &mode() const { return _mode; }
    const std::optional<SecretData> &data() const { return _data; }
    // Does not notify; the editor notifies for its current session.
    void setMode(std::optional<DocumentMode> mode) { _mode = std::move(mode); }

    // Reads the viewed or edited secret into data and answers it. A closed
    // session answers none and reads nothing; a create session fails. A
    // read that fails leaves data as it was.
    QCoro::Task<std::optional<SecretData>> load();
    // Takes the saved secret and notifies.
    void update(SecretData data);
    // Forgets the user, the mode and the secret; does not notify.
    void close();

private:
    QPointer<User> _user;
    std::optional<DocumentMode> _mode;
    std::optional<SecretData> _data;
};
