#pragma once

#include "ffi/api/types/FileIntegrityEvent.h"

#include <memory>

namespace tvmcore {

class AccountDatabase;
class AccountKeyring;
class CoreAccount;
class StreamSink;
struct NamedFile;

// The integrity check of an account's stored files, on its stream's thread:
// every file the records name (read from a snapshot of its own), read once
// to the end: its SHA-256 against its name, then authenticated decryption
// with its secret's key to the size the secret records. Progress counts the
// stored bytes read, so the counts add up to the usage's total. Problems
// are events; only a fatal cause (signed out, the database unreadable)
// throws, as AccountError.
class FileIntegrityCheck {
public:
    FileIntegrityCheck(CoreAccount &account, StreamSink &sink);

    // Sends begin, the files and complete; stops early, without complete,
    // when the stream is cancelled.
    void run();

private:
    bool send(const FileIntegrityEvent &event);
    bool fail(const NamedFile &file, const IntegrityFailure &failure);
    // Finishes file steps a crash cut short, on the account's strand, so
    // that a placing cut short is not reported as a missing file.
    void tidy();
    // False when the stream was cancelled.
    bool check(const NamedFile &file);
    // Whether the file is still named now: a change made since the
    // snapshot may have removed it for good reason.
    bool stillNamed(const NamedFile &file) const;

    CoreAccount &_account;
    StreamSink &_sink;
    QString _directory;
    std::shared_ptr<AccountKeyring> _keys;
};

} // namespace tvmcore
