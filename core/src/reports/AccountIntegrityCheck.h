#pragma once

#include "ffi/api/types/FolderIntegrityEvent.h"

#include <memory>

namespace tvmcore {

class AccountDatabase;
class AccountKeyring;
class AccountSession;
class StreamSink;
struct CheckedFolder;

// The integrity check of an account's folders, on its stream's thread:
// per folder (the account's own keys first) its event log against its hash
// chain and sealed head, and every stored row opened with the folder's key.
// It reads a snapshot of its own, so the account's calls neither wait for it
// nor show it a change half made. Problems are events; only a fatal cause
// (signed out, the database unreadable) throws, as AccountError.
class AccountIntegrityCheck {
public:
    AccountIntegrityCheck(const AccountSession &session, StreamSink &sink);

    // Sends begin, the folders and complete; stops early, without complete,
    // when the stream is cancelled.
    void run();

private:
    bool send(const FolderIntegrityEvent &event);
    bool fail(const CheckedFolder &folder, const QString &problem);
    // False when the stream was cancelled.
    bool checkFolder(const AccountDatabase &snapshot, const CheckedFolder &folder);
    bool checkRows(const AccountDatabase &snapshot, const CheckedFolder &folder);

    const AccountSession &_session;
    StreamSink &_sink;
    std::shared_ptr<AccountKeyring> _keys;
};

} // namespace tvmcore
