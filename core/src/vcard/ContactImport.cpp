/*
 * Turns the cards of one file into contact secrets, all of them or none. run reads and parses on
 * the calling thread, then posts one task to the account's strand and blocks until it ends; the
 * task borrows the parsed cards and the folder from the waiting thread. Within a single
 * transaction each card is sealed, stored, logged and journalled, and change hooks hear of the new
 * secrets only after the commit. A failure inside the task travels back through a promise and is
 * thrown again by run.
 */
#include "vcard/ContactImport.h"

#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountSession.h"
#include "account/CoreAccount.h"
#include "corelib_abi.h"
#include "dispatch/CallFailure.h"
#include "dispatch/StreamSink.h"
#include "eventlog/FolderEventLog.h"
#include "exec/Strand.h"
#include "ffi/api/types/ContactImportProgress.h"
#include "ffi/codec/ValueCodec.h"
#include "files/FileError.h"
#include "files/SourceFile.h"
#include "secrets/SecretChangeHooks.h"
#include "secrets/SecretRecord.h"
#include "secrets/SecretStore.h"
#include "sync/SyncJournal.h"
#include "vcard/VcardError.h"
#include "vcard/VcardParser.h"

#include <QDateTime>

#include <future>

namespace tvmcore {
namespace {

// Only builds the failure; the caller throws it. Its sentence is true only before the commit,
// which is where both uses stand.
CallFailure cancelled() {
    return CallFailure(QStringLiteral("The import was cancelled; no contact was stored."));
}

// The size is tested before the buffer is allocated, so an oversized file costs no memory. It is
// tested again on the bytes really read: a file of exactly the limit gets a buffer one byte
// larger, and filling that byte shows that it has grown past the limit.
QByteArray readWhole(const QString &path) {
    SourceFile source(path);
    if (source.size() > uint64_t(VcardParser::kMaxFileBytes))
        throw VcardError(QStringLiteral(CORELIB_VCARD_FILE_TOO_LARGE));
    QByteArray bytes;
    bytes.resize(qsizetype(source.size()) + 1);
    // One byte more than the size: a file that grew since is caught too.
    const size_t read =
        source.read(reinterpret_cast<uint8_t *>(bytes.data()), size_t(bytes.size()));
    if (read > uint64_t(VcardParser::kMaxFileBytes))
        throw VcardError(QStringLiteral(CORELIB_VCARD_FILE_TOO_LARGE));
    // Cuts off the unused end, at least the extra byte when the file kept its size; otherwise the
    // parser would be given bytes that are not in the file.
    bytes.resize(qsizetype(read));
    return bytes;
}

// False means that the event was not taken. run ends quietly on that after `ready`, but inside the
// transaction it throws to undo the work.
bool send(StreamSink &sink, const ContactImportProgress &event) {
    WireWriter writer;
    tvm::wire::write(writer, event);
    return sink.event(writer.bytes());
}

// Parts of blanks alone count as empty: {" ", " Sales "} gives "Sales". With nothing usable the
// result is an empty string, which labelOf takes as a sign to look further.
QString firstNonEmpty(const std::vector<QString> &parts) {
    for (const QString &part : parts)
        if (!part.trimmed().isEmpty())
            return part.trimmed();
    return {};
}

} // namespace

ContactImport::ContactImport(CoreAccount &account, StreamSink &sink)
    : _account(account), _sink(sink) {}

QString ContactImport::labelOf(const Vcard &card) {
    for (const TextProperty &name : card.formattedName)
        if (!name.value.trimmed().isEmpty())
            return name.value.trimmed();
    if (card.name) {
        // Family; given; additional; prefixes; suffixes, written as spoken.
        const std::vector<QString> &n = card.name->value;
        QStringList parts;
        // The list gives positions in speaking order: "Family;Given;;Dr.;" becomes "Dr. Given
        // Family". The index test allows for names with fewer than five parts, and blank parts
        // leave no double space.
        for (const size_t index : {size_t(3), size_t(1), size_t(2), size_t(0), size_t(4)})
            if (index < n.size() && !n[index].trimmed().isEmpty())
                parts << n[index].trimmed();
        if (!parts.isEmpty())
            return parts.join(u' ');
    }
    for (const TextListProperty &org : card.org)
        if (const QString name = firstNonEmpty(org.value); !name.isEmpty())
            return name;
    for (const TextProperty &email : card.email)
        if (!email.value.trimmed().isEmpty())
            return email.value.trimmed();
    // Guarantees that a label is never empty, even for a card without any usable name.
    return QStringLiteral("Contact");
}

void ContactImport::run(const QString &path, const Summary &folder) {
    // Holding this pointer keeps the session object alive until run returns. The task does not use
    // it but asks the account again.
    const std::shared_ptr<AccountSession> signedIn = _account.session();
    std::vector<VcardParser::Card> cards;
    try {
        cards = VcardParser::parse(readWhole(path));
    } catch (const VcardError &e) {
        throw CallFailure(e.message());
    } catch (const FileError &e) {
        throw CallFailure(e.message());
    }
    // Nothing has been stored yet, so a closed port needs no failure here.
    if (!send(_sink, ContactImportProgress_Ready{.total = cards.size()}))
        return;

    // The task settles this promise on both its paths, with a value or with the exception.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    // This thread waits for the task, so the task may use its references.
    const bool queued = _account.strand()->post([this, &cards, &folder, done] {
        try {
            // Fetched on the strand, so the folder check, database and keys below all come from
            // the session that is current now, not from when reading began.
            const std::shared_ptr<AccountSession> session = _account.session();
            const std::vector<Summary> folders = session->folders();
            if (std::none_of(folders.begin(), folders.end(),
                             [&](const Summary &f) { return f.id == folder.id; }))
                throw AccountError(QStringLiteral("The folder is not part of the account."));
            // Taken once, so all cards of an import carry the same time.
            const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
            const auto db = session->database();
            const auto keys = session->keyring();
            // Collected during the loop and announced later, because a rollback would make an
            // earlier announcement false.
            std::vector<SecretChange> changes;
            {
                SecretStore store(*db, *keys);
                FolderEventLog log(*db, *keys);
                // Opened before the first insert, and its block closes before the hooks run.
                // Leaving the block by an exception skips the commit.
                AccountDatabase::Transaction transaction(*db);
                SyncJournal journal(*session, *db, *keys);
                for (size_t i = 0; i < cards.size(); ++i) {
                    Vcard &card = cards[i].vcard;
                    if (!card.kind)
                        card.kind = KindProperty{.value = Kind::individual};
                    // The label must be taken before the card is moved into the secret below;
                    // afterwards the card's fields can no longer be relied on.
                    const SecretMeta meta{.kind = SecretType::contact,
                                          .flags = 0,
                                          .label = labelOf(card),
                                          .lastUpdated = now,
                                          .tags = {},
                                          .favorite = false};
                    const Secret secret =
                        Secret_Contact{.vcard = tvm::Box<Vcard>(std::move(card)), .userData = {}};
                    const QUuid id = QUuid::createUuid();
                    // Encoded once: store, event log and journal receive the same bytes under the
                    // same id, so they cannot disagree about the contact.
                    const SecureBuffer sealedMeta = SecretStore::encodeMeta(meta);
                    const SecureBuffer body = SecretRecord{.secret = secret}.encode();
                    store.insert(folder.id, id, sealedMeta.view(), body.view());
                    log.secretCreated(folder.id, id, sealedMeta.view(), body.view());
                    journal.secretPut(folder.id, id, sealedMeta.view(), body.view());
                    // A port that no longer listens rolls the whole import back.
                    if (!send(_sink, ContactImportProgress_Item{.label = meta.label, .index = i}))
                        throw cancelled();
                    changes.push_back(
                        SecretChange{.secretId = id,
                                     .before = std::nullopt,
                                     .after = SecretChange::Place{
                                         .folderId = folder.id, .meta = meta, .secret = secret}});
                }
                // The last point at which a cancellation undoes the import. For a file without
                // cards it is also the only one in the task, as the loop never runs.
                if (_sink.cancelled())
                    throw cancelled();
                transaction.commit();
            }
            for (const SecretChange &change : changes)
                SecretChangeHooks::notify(*session, change);
            done->set_value();
        } catch (...) {
            // Catches everything, since an exception thrown on the strand would not reach the
            // waiting thread by itself.
            done->set_exception(std::current_exception());
        }
    });
    if (!queued)
        throw CallFailure(QStringLiteral("The core library is shutting down."));
    try {
        // Blocks until the task has settled the promise, and throws the task's own exception here
        // if it failed. The references lent to the task depend on this wait.
        finished.get();
    } catch (const std::future_error &) {
        throw CallFailure(QStringLiteral("The core library is shutting down."));
    }
}

} // namespace tvmcore
