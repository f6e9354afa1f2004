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

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace tvmcore {
namespace {

using tvm::calls::Call;

// Written owner-only and atomically: a failed export keeps the file that
// was there.
void writeExport(const QString &path, const QByteArray &text) {
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || path.contains(QChar(0)))
        throw AccountError(QStringLiteral("Contacts can only be exported to a full file path."));
    const QFileInfo target(path);
    if (target.isDir())
        throw AccountError(QStringLiteral("The export cannot replace a folder."));
    if (!target.dir().exists())
        throw AccountError(QStringLiteral("The folder to export to does not exist."));
    if (!AtomicFile::write(path, text))
        throw AccountError(QStringLiteral("The contacts could not be written to the file."));
}

void requireFolder(const AccountSession &session, const QUuid &folderId) {
    const std::vector<Summary> folders = session.folders();
    if (std::none_of(folders.begin(), folders.end(),
                     [&](const Summary &folder) { return folder.id == folderId; }))
        throw AccountError(QStringLiteral("The folder is not part of the account."));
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
        SqlStatement ids(db->handle(),
                         "SELECT id FROM secrets WHERE folder_id = ?1 ORDER BY rowid");
        ids.bind(1, AccountKeyring::idText(folder.id));
        while (ids.step()) {
            std::optional<SecretStore::Entry> entry;
            try {
                entry = store.load(folder.id, QUuid(ids.text(0)));
            } catch (const AccountError &) {
                // A record that does not open is the integrity check's to report.
            } catch (const CryptoError &) {
            }
            if (!entry)
                continue;
            if (const auto *contact = entry->record.secret.as<Secret_Contact>())
                contacts.push_back(
                    {entry->meta.label, VcardPrinter::print(*contact->vcard, entry->meta.label)});
        }
    }
    if (contacts.empty())
        throw AccountError(QStringLiteral("The account holds no contact to export."));
    std::stable_sort(contacts.begin(), contacts.end(), [](const Contact &a, const Contact &b) {
        return a.label.compare(b.label, Qt::CaseInsensitive) < 0;
    });
    QByteArray text;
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
        requireFolder(*session, folder.id);
        const std::optional<SecretStore::Entry> entry =
            SecretStore(*session->database(), *session->keyring()).load(folder.id, secretId);
        if (!entry)
            throw AccountError(QStringLiteral("The secret does not exist in this folder."));
        const auto *contact = entry->record.secret.as<Secret_Contact>();
        if (!contact)
            throw AccountError(QStringLiteral("The secret is not a contact."));
        writeExport(path, VcardPrinter::print(*contact->vcard, entry->meta.label));
    });

    // exportAllVcards
    calls.add<CallId::apiUserAccountUserExportAllVcards>([](CallContext &ctx, WireWriter &) {
        const auto [account, path] = decodeCallArgs<Call<66>>(ctx);
        writeExport(path, allContacts(*account->session()));
    });

    // importVcardFile
    calls.addStream<CallId::apiUserAccountUserImportVcardFile>([](CallContext &ctx) {
        const auto [account, sink, path, folder] = decodeCallArgs<Call<80>>(ctx);
        ContactImport(*account, *sink).run(path, folder);
    });
}

} // namespace tvmcore
