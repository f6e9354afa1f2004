#pragma once

#include "ffi/api/types/Summary.h"
#include "model/Notifier.h"
#include "model/user/DocumentMode.h"
#include "model/user/DocumentSession.h"

#include <QUuid>

#include <memory>
#include <optional>

class User;

// Which secret the detail area shows and how. At most one session is live:
// opening one closes the one before. The page that opened a session keeps
// it and closes it when the page goes.
class DocumentEditor : public Notifier {
    Q_OBJECT
public:
    using Notifier::Notifier;

    // Null until the first page opens a session.
    const std::shared_ptr<DocumentSession> &session() const { return _session; }

    // Neither notifies.
    std::shared_ptr<DocumentSession> viewSession(User *user, const Summary &folder,
                                                 const QUuid &secretId);
    std::shared_ptr<DocumentSession> createSession(User *user);

    // The current session's mode, none without a session.
    std::optional<DocumentMode> mode() const;
    // Sets the current session's mode, when there is one, and notifies the
    // editor's listeners in every case.
    void setMode(std::optional<DocumentMode> mode);

private:
    std::shared_ptr<DocumentSession> open(User *user, DocumentMode mode);

    std::shared_ptr<DocumentSession> _session;
};
