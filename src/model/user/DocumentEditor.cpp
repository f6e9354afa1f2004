#include "model/user/DocumentEditor.h"

#include <utility>

std::shared_ptr<DocumentSession> DocumentEditor::viewSession(User *user, const Summary &folder,
                                                             const QUuid &secretId) {
    return open(user, ViewMode{folder, secretId});
}

std::shared_ptr<DocumentSession> DocumentEditor::createSession(User *user) {
    return open(user, CreateMode{});
}

std::optional<DocumentMode> DocumentEditor::mode() const {
    return _session ? _session->mode() : std::nullopt;
}

void DocumentEditor::setMode(std::optional<DocumentMode> mode) {
    if (_session)
        _session->setMode(std::move(mode));
    notifyListeners();
}

std::shared_ptr<DocumentSession> DocumentEditor::open(User *user, DocumentMode mode) {
    if (_session)
        _session->close();
    _session = std::make_shared<DocumentSession>(user, std::move(mode));
    return _session;
}
