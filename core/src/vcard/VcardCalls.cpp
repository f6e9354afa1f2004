/*
 * Serves the export of one contact, the export of all contacts and the import of a file. Both
 * exports follow the same path: a stored contact is copied and adapted by exportedCard, printed as
 * text, and handed to writeExport only once the whole text exists, so a failure while gathering
 * leaves the target file untouched. The import passes its account and stream sink to
 * ContactImport, which does the rest. Refusals are thrown as AccountError with a sentence.
 */
#include "vcard/VcardCalls.h"

#include "account/AccountCalls.h"
#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/AccountSession.h"
#include "account/AtomicFile.h"
#include "account/CoreAccount.h"
#include "account/SqlStatement.h"
#include "crypto/CryptoError.h"
#include "dispatch/CallMarkers.h"
#include "messages/AccountStreams.h"
#include "secrets/SecretStore.h"
#include "vcard/ContactImport.h"
#include "vcard/VcardPrinter.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace tvmcore {
namespace {

using tvm::calls::Call;

// Written owner-only and atomically: a failed export keeps the file that
// was there.
void writeExport(const QString &path, const QByteArray &text) {
    // A relative path would depend on the process's working directory, and a null character could
    // end the path early in system calls that take C strings.
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || path.contains(QChar(0)))
        throw AccountError(QStringLiteral("Contacts can only be exported to a full file path."));
    const QFileInfo target(path);
    if (target.isDir())
        throw AccountError(QStringLiteral("The export cannot replace a folder."));
    // dir() is the folder that holds the target. It must already exist, as none is created here;
    // the file itself may be new.
    if (!target.dir().exists())
        throw AccountError(QStringLiteral("The folder to export to does not exist."));
    if (!AtomicFile::write(path, text))
        throw AccountError(QStringLiteral("The contacts could not be written to the file."));
}

// Compares ids alone, so the name or other details in the caller's summary do not matter. Throws
// when no folder of the session matches.
void requireFolder(const AccountSession &session, const QUuid &folderId) {
    const std::vector<Summary> folders = session.folders();
    if (std::none_of(folders.begin(), folders.end(),
                     [&](const Summary &folder) { return folder.id == folderId; }))
        throw AccountError(QStringLiteral("The folder is not part of the account."));
}

// A day the contact form picked is stored as midnight UTC; a card says it
// as the date alone ("19850424"), as address books read a birthday.
void writeWholeDays(std::optional<DateTimeOrTextProperty> &occasion) {
    // Null both when the card has no such occasion and when it is held as something other than
    // date-times, such as free text; either is left as it is.
    const auto *stored = occasion ? occasion->as<DateTimeOrTextProperty_DateTime>() : nullptr;
    if (!stored)
        return;
    // Edits a copy, because `stored` points into the very object that is replaced at the end.
    DateTimeOrTextProperty_DateTime dates = *stored;
    for (DateAndOrTime &value : dates.field0.value) {
        const auto *dateTime = value.as<DateAndOrTime_DateTime>();
        if (!dateTime)
            continue;
        const QDateTime instant = QDateTime::fromString(dateTime->field0, Qt::ISODateWithMs);
        // Only exact midnight UTC counts as a whole day: "1985-04-24T00:00:00.000Z" is turned into
        // a date, while "1985-04-24T09:30:00.000Z" keeps its time. Text without a zone is read as
        // local time and stays too.
        if (!instant.isValid() || instant.timeSpec() != Qt::UTC || instant.time() != QTime(0, 0))
            continue;
        const QDate day = instant.date();
        // The month is text padded to two digits, the year and day are numbers: 24 April 1985
        // gives 1985, "04" and 24.
        value = DateAndOrTime(DateAndOrTime_Date{
            CalendarDate{.year = day.year(),
                         .month = QStringLiteral("%1").arg(day.month(), 2, 10, QLatin1Char('0')),
                         .day = uint8_t(day.day())}});
    }
    occasion = DateTimeOrTextProperty(std::move(dates));
}

// The card as a file carries it: whole days as dates, and the contact's
// comment as a NOTE unless the card already holds that text.
Vcard exportedCard(const Secret_Contact &contact) {
    // A copy, so the changes for the file do not reach the contact that was loaded.
    Vcard card = *contact.vcard;
    writeWholeDays(card.bday);
    writeWholeDays(card.anniversary);
    const std::optional<QString> &comment = contact.userData.comment;
    // The comparison is exact, capitals and outer blanks included, so a note that differs by one
    // letter does not stop the comment from being added. A blank comment adds nothing.
    if (comment && !comment->trimmed().isEmpty() &&
        std::none_of(card.note.begin(), card.note.end(),
                     [&](const TextProperty &note) { return note.value == *comment; }))
        card.note.push_back(TextProperty{.value = *comment});
    return card;
}

// Every contact of every folder, the archive included, by label.
QByteArray allContacts(const AccountSession &session) {
    struct Contact {
        QString label;
        QByteArray text;
    };
    std::vector<Contact> contacts;
    const auto db = session.database();
    SecretStore store(*db, *session.keyring());
    for (const Summary &folder : session.folders()) {
        // Reading by rowid gives contacts of a folder a fixed order, which the stable sort below
        // relies on for equal labels.
        SqlStatement ids(db->handle(),
                         "SELECT id FROM secrets WHERE folder_id = ?1 ORDER BY rowid");
        ids.bind(1, AccountKeyring::idText(folder.id));
        while (ids.step()) {
            // Declared outside the try, so it stays empty when loading throws; that record is then
            // skipped and the export goes on with the next.
            std::optional<SecretStore::Entry> entry;
            try {
                entry = store.load(folder.id, QUuid(ids.text(0)));
            } catch (const AccountError &) {
                // A record that does not open is the integrity check's to report.
            } catch (const CryptoError &) {
            }
            if (!entry)
                continue;
            // Secrets of other types give null here and are passed over. The text is printed at
            // once, so only label and text are kept.
            if (const auto *contact = entry->record.secret.as<Secret_Contact>())
                contacts.push_back({entry->meta.label, VcardPrinter::print(exportedCard(*contact),
                                                                           entry->meta.label)});
        }
    }
    // Thrown before anything is written, so an account without contacts does not replace an
    // existing file with an empty one.
    if (contacts.empty())
        throw AccountError(QStringLiteral("The account holds no contact to export."));
    // Capitals are ignored, so "anna" and "Anna" count as equal and keep the order in which they
    // were read: by folder, then by rowid.
    std::stable_sort(contacts.begin(), contacts.end(), [](const Contact &a, const Contact &b) {
        return a.label.compare(b.label, Qt::CaseInsensitive) < 0;
    });
    QByteArray text;
    // Cards are joined directly, with no separator beyond what the printer wrote.
    for (const Contact &contact : contacts)
        text += contact.text;
    return text;
}

} // namespace

void registerVcardCalls(CallRegistry &calls) {
    // exportVcardFile
    calls.add<CallId::apiUserAccountUserExportVcardFile>([](CallContext &ctx, WireWriter &) {
        const auto [account, path, folder, secretId] = decodeCallArgs<Call<71>>(ctx);
        const auto session = account->session();
        // Checked before the lookup, so a foreign folder is reported as such and not as a missing
        // secret.
        requireFolder(*session, folder.id);
        const std::optional<SecretStore::Entry> entry =
            SecretStore(*session->database(), *session->keyring()).load(folder.id, secretId);
        if (!entry)
            throw AccountError(QStringLiteral("The secret does not exist in this folder."));
        // Points into `entry`, which must therefore outlive the printing below.
        const auto *contact = entry->record.secret.as<Secret_Contact>();
        if (!contact)
            throw AccountError(QStringLiteral("The secret is not a contact."));
        writeExport(path, VcardPrinter::print(exportedCard(*contact), entry->meta.label));
    });

    // exportAllVcards
    calls.add<CallId::apiUserAccountUserExportAllVcards>([](CallContext &ctx, WireWriter &) {
        const auto [account, path] = decodeCallArgs<Call<66>>(ctx);
        // The text is gathered before writeExport looks at the path, so an account without
        // contacts is reported ahead of a bad path.
        writeExport(path, allContacts(*account->session()));
    });

    // importVcardFile
    calls.addStream<CallId::apiUserAccountUserImportVcardFile>([](CallContext &ctx) {
        const auto [account, sink, path, folder] = decodeCallArgs<Call<80>>(ctx);
        // The temporary importer holds references to the account and the sink; run returns only
        // when the import has ended, so both outlast it.
        ContactImport(*account, *sink).run(path, folder);
    });
}

} // namespace tvmcore
