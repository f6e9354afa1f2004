/*
 * Checks the stored files of an account's ordinary folders against what its database names. run()
 * first has leftovers tidied on the account's strand, then lists the files from a snapshot and
 * reads them one after another. Each file's bytes pass through FileCipher and a running SHA-256,
 * with progress sent along the way. A false result means the stream has ended, and run() then
 * stops without the complete event.
 */
#include "reports/FileIntegrityCheck.h"

#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/AccountSession.h"
#include "account/CoreAccount.h"
#include "dispatch/StreamSink.h"
#include "exec/Strand.h"
#include "ffi/codec/ValueCodec.h"
#include "files/FileCipher.h"
#include "files/FileError.h"
#include "files/FileStore.h"
#include "reports/CheckedFolders.h"
#include "reports/NamedFiles.h"
#include "secrets/SecretFiles.h"

#include <QFile>

#include <sodium.h>

#include <future>

namespace tvmcore {
namespace {

// The application's progress moves by the byte counts; one event per MiB
// is smooth enough and keeps a large file from flooding it.
constexpr uint64_t kReportEvery = 1024 * 1024;

ExternalFile externalOf(const NamedFile &file) {
    return ExternalFile{.folderId = AccountKeyring::idText(file.folderId),
                        .secretId = AccountKeyring::idText(file.secretId),
                        .fileName = file.fileName};
}

QString databaseOf(const QString &directory) {
    return directory + QLatin1Char('/') + QLatin1String(AccountDatabase::kFileName);
}

// Leaves out the identity folder, so files are looked for in the ordinary folders only.
std::vector<QUuid> userFolders(const AccountDatabase &db, const AccountKeyring &keys) {
    std::vector<QUuid> ids;
    for (const CheckedFolder &folder : CheckedFolders::list(db, keys))
        if (!folder.identity)
            ids.push_back(folder.id);
    return ids;
}

} // namespace

FileIntegrityCheck::FileIntegrityCheck(CoreAccount &account, StreamSink &sink)
    : _account(account), _sink(sink) {
    const std::shared_ptr<AccountSession> session = _account.session();
    _directory = session->directory();
    _keys = session->keyring();
}

bool FileIntegrityCheck::send(const FileIntegrityEvent &event) {
    WireWriter writer;
    tvm::wire::write(writer, event);
    return _sink.event(writer.bytes());
}

bool FileIntegrityCheck::fail(const NamedFile &file, const IntegrityFailure &failure) {
    return send(FileIntegrityEvent_Failure{.field0 = externalOf(file), .field1 = failure});
}

// Blocks until the strand has done the work, so it must not be called on the strand itself: it
// would wait for a task that cannot start.
void FileIntegrityCheck::tidy() {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    const bool queued = _account.strand()->post([this, done] {
        try {
            SecretFiles::tidyOnce(*_account.session());
            done->set_value();
        } catch (...) {
            // Carries the exception to the waiting thread, where get() throws it again and so ends
            // run().
            done->set_exception(std::current_exception());
        }
    });
    // A task that was not queued never fulfils the promise, so waiting for it would not end.
    if (!queued)
        throw AccountError(QStringLiteral("The core library is shutting down."));
    try {
        finished.get();
    } catch (const std::future_error &) {
        throw AccountError(QStringLiteral("The core library is shutting down."));
    }
}

void FileIntegrityCheck::run() {
    tidy();
    std::vector<NamedFile> files;
    {
        // The scope closes the snapshot before the long reading starts; the list of files is all
        // that is needed from it.
        const std::unique_ptr<AccountDatabase> snapshot =
            AccountDatabase::openSnapshot(databaseOf(_directory));
        files = NamedFiles::of(*snapshot, *_keys, userFolders(*snapshot, *_keys));
    }
    // Signing out by this point ends the run with an exception before any event has been sent.
    if (_keys->isWiped())
        throw AccountError::notSignedIn();
    if (!send(FileIntegrityEvent_Begin{.field0 = files.size()}))
        return;
    for (const NamedFile &file : files)
        if (!check(file))
            return;
    send(FileIntegrityEvent_Complete{});
}

// Looks in a fresh snapshot, because the file may have been removed from its secret since the list
// was made. Only the file's own folder is searched, by secret id and stored name.
bool FileIntegrityCheck::stillNamed(const NamedFile &file) const {
    try {
        const std::unique_ptr<AccountDatabase> now =
            AccountDatabase::openSnapshot(databaseOf(_directory));
        for (const NamedFile &named : NamedFiles::of(*now, *_keys, {file.folderId}))
            if (named.secretId == file.secretId && named.fileName == file.fileName)
                return true;
        return false;
    } catch (const AccountError &) {
        return true; // unknown: report what was found
    }
}

// True means go on to the next file, not that this one is intact. A file that fails before its
// open event gets no close event either.
bool FileIntegrityCheck::check(const NamedFile &file) {
    if (_sink.cancelled())
        return false;
    const ExternalFile external = externalOf(file);
    QString path;
    try {
        path = FileStore(_directory).pathOf(file.folderId, file.secretId, file.fileName);
    } catch (const FileError &e) {
        return fail(file, IntegrityFailure_Error{.field0 = e.message()});
    }
    QFile stored(path);
    if (!stored.open(QIODevice::ReadOnly)) {
        // A file that exists but does not open is unreadable. One that is gone is reported as
        // missing only if the database still names it; otherwise it was deleted meanwhile and is
        // passed over.
        if (stored.exists())
            return fail(file, IntegrityFailure_Error{
                                  .field0 = QStringLiteral("The stored file could not be read.")});
        if (!stillNamed(file))
            return true;
        return fail(file, IntegrityFailure_Missing{.field0 = file.path()});
    }
    if (!send(FileIntegrityEvent_OpenFile{.field0 = external, .field1 = uint64_t(stored.size())}))
        return false;

    crypto_hash_sha256_state hash;
    crypto_hash_sha256_init(&hash);
    uint64_t unreported = 0;
    // Sends the bytes counted since the last event and starts again from zero. With nothing to
    // tell it sends nothing and counts as success.
    const auto report = [&] {
        const bool sent =
            unreported == 0 ||
            send(FileIntegrityEvent_ReadFile{.field0 = external, .field1 = unreported});
        unreported = 0;
        return sent;
    };
    std::optional<QString> problem;
    try {
        // One pass serves both the cipher's check and the hash. Two pieces of 600 KiB give one
        // event of 1228800 bytes after the second; a failed send is handed back to verify as
        // false.
        problem = FileCipher::verify(stored, file.key, file.plainSize, [&](QByteArrayView bytes) {
            crypto_hash_sha256_update(&hash, reinterpret_cast<const unsigned char *>(bytes.data()),
                                      size_t(bytes.size()));
            unreported += uint64_t(bytes.size());
            return unreported < kReportEvery || report();
        });
    } catch (const FileError &e) {
        // After a cancellation the error is not a finding about the file, so nothing is reported.
        if (_sink.cancelled())
            return false;
        // The result can be ignored, since the failure sent next shows whether the stream still
        // listens.
        report();
        return fail(file, IntegrityFailure_Error{.field0 = e.message()}) &&
               send(FileIntegrityEvent_CloseFile{.field0 = external});
    }
    // Sends the last bytes, which had not reached a full MiB.
    if (!report())
        return false;

    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(&hash, digest);
    const QString actual = QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(digest), sizeof digest).toHex());
    // The stored name is the expected SHA-256 in lower-case hex. A wrong digest takes precedence,
    // and the cipher's problem is told only when the digest matches, so a file gets one failure at
    // most here.
    if (actual != file.fileName) {
        if (!fail(file, IntegrityFailure_Corrupted{
                            .path = file.path(), .expected = file.fileName, .actual = actual}))
            return false;
    } else if (problem) {
        if (!fail(file, IntegrityFailure_Error{.field0 = *problem}))
            return false;
    }
    return send(FileIntegrityEvent_CloseFile{.field0 = external});
}

} // namespace tvmcore
