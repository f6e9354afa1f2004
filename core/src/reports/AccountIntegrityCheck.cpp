/*
 * Walks the folders of a database snapshot and streams what it finds. After the begin event each
 * folder is opened, its event log is verified if it is an ordinary folder, its rows are tried
 * against the keyring, and it is closed. A false result means the stream takes no more events; it
 * travels up through checkRows and checkFolder to run(), which then ends quietly. Damage is sent
 * as an event and the walk goes on.
 */
#include "reports/AccountIntegrityCheck.h"

#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/AccountSession.h"
#include "account/SealedFields.h"
#include "account/SqlStatement.h"
#include "crypto/CryptoError.h"
#include "dispatch/StreamSink.h"
#include "eventlog/FolderHistory.h"
#include "ffi/codec/ValueCodec.h"
#include "ffi/codec/WireError.h"
#include "reports/CheckedFolders.h"
#include "secrets/SecretRecord.h"

#include <functional>

namespace tvmcore {
namespace {

// Whether a sealed row opens, and what it opens to reads as what it is.
bool opens(const AccountKeyring &keys, const SealedField &field, const QString &first,
           const QString &second, const QByteArray &sealed,
           const std::function<void(const SecureBuffer &)> &read = {}) {
    // Opening and reading share one try, so a row that opens but does not decode counts as failed
    // too. Exceptions of other types pass on to the caller.
    try {
        const SecureBuffer plain = keys.open(field, first, second, sealed);
        if (read)
            read(plain);
        return true;
    } catch (const AccountError &) {
    } catch (const CryptoError &) {
    } catch (const WireError &) {
    }
    return false;
}

// The decoded value is dropped; only whether it decodes matters. Bytes left over raise WireError,
// which opens() turns into false.
void readMeta(const SecureBuffer &plain) {
    WireReader reader(plain.data(), qsizetype(plain.size()));
    tvm::wire::read<SecretMeta>(reader);
    if (!reader.atEnd())
        throw WireError(WireError::Kind::Truncated, "bytes after the metadata");
}

// Called for its exceptions alone; the decoded record is discarded.
void readBody(const SecureBuffer &plain) {
    SecretRecord::decode(plain.view());
}

} // namespace

// The session and the sink are held by reference and must outlive the check. The keyring is
// shared, so it stays alive even if the session is dropped.
AccountIntegrityCheck::AccountIntegrityCheck(const AccountSession &session, StreamSink &sink)
    : _session(session), _sink(sink), _keys(session.keyring()) {}

bool AccountIntegrityCheck::send(const FolderIntegrityEvent &event) {
    WireWriter writer;
    tvm::wire::write(writer, event);
    return _sink.event(writer.bytes());
}

// The result says whether the event was delivered, not how the check went: true means carry on
// after the failure.
bool AccountIntegrityCheck::fail(const CheckedFolder &folder, const QString &problem) {
    return send(FolderIntegrityEvent_Failure{.field0 = folder.name,
                                             .field1 = IntegrityFailure_Error{.field0 = problem}});
}

void AccountIntegrityCheck::run() {
    const std::unique_ptr<AccountDatabase> snapshot = AccountDatabase::openSnapshot(
        _session.directory() + QLatin1Char('/') + QLatin1String(AccountDatabase::kFileName));
    const std::vector<CheckedFolder> folders = CheckedFolders::list(*snapshot, *_keys);
    // The count is taken before folders are skipped below. With five in the snapshot and one
    // deleted meanwhile, begin says 5 but only four are opened.
    if (!send(FolderIntegrityEvent_Begin{.field0 = folders.size()}))
        return;
    for (const CheckedFolder &folder : folders) {
        if (_keys->isWiped())
            throw AccountError::notSignedIn();
        // A folder deleted since the snapshot was taken is no longer the
        // account's to check.
        if (!_keys->hasFolder(folder.id))
            continue;
        if (!checkFolder(*snapshot, folder))
            return;
    }
    // The result is ignored because nothing follows this event.
    send(FolderIntegrityEvent_Complete{});
}

// A broken log does not end the folder: its failure is sent and the rows are still checked.
bool AccountIntegrityCheck::checkFolder(const AccountDatabase &snapshot,
                                        const CheckedFolder &folder) {
    if (!send(FolderIntegrityEvent_OpenFolder{.field0 = folder.name}))
        return false;
    if (!folder.identity) {
        LogCheck log;
        try {
            log = FolderHistory(snapshot, *_keys).verify(folder.id);
        } catch (const AccountError &e) {
            // A log that cannot be verified at all is reported like a broken one, only without a
            // position.
            log = LogCheck{.intact = false, .position = std::nullopt, .problem = e.message()};
        }
        // The position is appended as a sentence of its own, so at position 7 the text is the
        // problem followed by " Position 7 of the log."
        if (!log.intact) {
            const QString where =
                log.position ? QStringLiteral(" Position %1 of the log.").arg(*log.position)
                             : QString();
            if (!fail(folder, log.problem + where))
                return false;
        }
    }
    if (!checkRows(snapshot, folder))
        return false;
    return send(FolderIntegrityEvent_CloseFolder{.field0 = folder.name});
}

bool AccountIntegrityCheck::checkRows(const AccountDatabase &snapshot,
                                      const CheckedFolder &folder) {
    const QString id = AccountKeyring::idText(folder.id);
    // The account's own keys live in another table and have no metadata or body to decode, so
    // opening the seal is the whole test.
    if (folder.identity) {
        SqlStatement rows(snapshot.handle(),
                          "SELECT name, sealed FROM identity_keys WHERE folder_id = ?1 "
                          "ORDER BY name");
        rows.bind(1, id);
        while (rows.step()) {
            const bool ok =
                opens(*_keys, SealedFields::kIdentityKey, id, rows.text(0), rows.blob(1));
            if (_sink.cancelled())
                return false;
            if (!(ok ? send(FolderIntegrityEvent_Record{})
                     : fail(folder, QStringLiteral("The account key \"%1\" does not open.")
                                        .arg(rows.text(0)))))
                return false;
        }
        return true;
    }
    SqlStatement rows(snapshot.handle(),
                      "SELECT id, meta, body FROM secrets WHERE folder_id = ?1 ORDER BY rowid");
    rows.bind(1, id);
    while (rows.step()) {
        const QString secret = rows.text(0);
        // The body is tried only when the metadata opened and decoded. Either way the row gives
        // one event, a record or a failure.
        const bool ok =
            opens(*_keys, SealedFields::kSecretMeta, id, secret, rows.blob(1), readMeta) &&
            opens(*_keys, SealedFields::kSecretBody, id, secret, rows.blob(2), readBody);
        if (_sink.cancelled())
            return false;
        // opens() turns an AccountError into false, so without this test a row that failed because
        // the keys were wiped would be reported as changed or damaged. It has to come before the
        // result is sent.
        if (_keys->isWiped())
            throw AccountError::notSignedIn();
        if (!(ok ? send(FolderIntegrityEvent_Record{})
                 : fail(folder, QStringLiteral("The secret %1 does not open: it was changed or "
                                               "damaged.")
                                    .arg(secret))))
            return false;
    }
    return true;
}

} // namespace tvmcore
