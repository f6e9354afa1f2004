#pragma once

#include "eventlog/FolderHistory.h"
#include "ffi/api/types/Document.h"
#include "ffi/api/types/SecretData.h"

#include <QString>
#include <QUuid>

#include <memory>
#include <vector>

namespace tvmcore {

class AccountSession;

// A folder as it was right after one commit of its event log, rebuilt by
// replaying the log: read-only, held in memory only. The secrets' content
// stays in wiped-on-release buffers until one is read.
class DetachedView {
public:
    // Throws AccountError when the folder is not the account's, the commit
    // is not in its log, the log does not check out, or a snapshot is not a
    // secret.
    static std::unique_ptr<DetachedView> open(const AccountSession &session, const QUuid &folderId,
                                              const QString &commit);
    ~DetachedView();
    DetachedView(const DetachedView &) = delete;
    DetachedView &operator=(const DetachedView &) = delete;

    // In label order, as the index answers.
    const std::vector<Document> &documents() const { return _documents; }
    // Throws AccountError when the view holds no such secret.
    SecretData read(const QUuid &secretId) const;

private:
    DetachedView() = default;

    std::vector<SecretAtCommit> _secrets;
    std::vector<Document> _documents;
};

} // namespace tvmcore
