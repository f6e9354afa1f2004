// Folder files between accounts: a folder with a file secret moves into a
// second account through a folder file and comes out equal; overwriting
// replaces a folder through its history; a damaged or hostile folder file is
// refused with a sentence and changes nothing.

#include "SecretCallsTest.h"
#include "ffi/api/types/FolderFlags.h"

#include "RuntimeCalls.h"
#include "account/AccountDatabase.h"
#include "account/AccountKeyring.h"
#include "account/AccountSession.h"
#include "account/CoreAccount.h"
#include "account/FolderTable.h"
#include "account/SealedFields.h"
#include "account/SqlStatement.h"
#include "corelib_abi.h"
#include "exchange/ZipReader.h"
#include "exchange/ZipWriter.h"
#include "ffi/api/types/ArchiveFilter.h"
#include "ffi/api/types/Document.h"
#include "ffi/api/types/DocumentView.h"
#include "ffi/api/types/EventLogs.h"
#include "ffi/api/types/QueryFilter.h"
#include "handles/HandleRegistry.h"

#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>

namespace secrettest::test_folder_files {
namespace {

// Shared by the exports and by the damaged-file cases below, so that a refusal there comes from
// the edit and not from the password. It is also searched for as plain text in the sealed blob and
// the logs, which takes a phrase that would not turn up there by chance.
const QString kFilePassword = QStringLiteral("tidy-otter-lamp-42");

// Starts each test with a folder that holds a login and a file secret, and with a path for its
// folder file. The helpers send numbered calls to whichever account is current, so after
// switchToSecondAccount the same helpers work on the second one. They return the raw Message where
// a test needs to look at a refusal.
class FolderFileTest : public SecretCallsTest {
protected:
    void SetUp() override {
        SecretCallsTest::SetUp();
        folder = folderFlagged(FolderFlags::Default);
        login =
            created(folder, metaFor(SecretType::account, "Harbour login"),
                    Secret_Account{.account = "ada", .password = "pw", .url = "https://h.example"});
        // Nine bytes repeated 9000 times make 81000 bytes, enough for the tests to edit well
        // inside the stored file.
        bytes = QByteArray("attached ").repeated(9000);
        file = created(folder, metaFor(SecretType::file, "Lighthouse scan"),
                       newFile(sourceFile(bytes, "scan.png"), "scan.png"));
        path = scratchPath("Documents.vault");
    }

    // Writes the arguments in the order the call reads them: target path, folder, password, then
    // whether the account keeps the password. With save set, a row appears in
    // saved_folder_passwords; without it the table stays empty.
    Message exportFolder(const Summary &which, const QString &to, bool save) {
        return call(69, [&](WireWriter &w) {
            w.writeText(to);
            tvm::wire::write(w, which);
            w.writeText(kFilePassword);
            w.writeBool(save);
        });
    }
    // With overwrite false, a folder whose id the account already has is refused; with true its
    // contents are replaced by those of the file.
    Message importFolder(const QString &from, const QString &password, bool overwrite) {
        return call(77, [&](WireWriter &w) {
            w.writeText(from);
            w.writeText(password);
            w.writeBool(overwrite);
        });
    }
    // Passes a null pointer in place of an account and sends no password, since the summary of a
    // folder file can be read without either. If no reply arrives, a default Message is returned
    // instead of reading an empty optional.
    Message readSummary(const QString &from) {
        const int64_t port = runtimecalls::dispatch(runtime, box, 105, nullptr,
                                                    [&](WireWriter &w) { w.writeText(from); });
        return box.next(port).value_or(Message{});
    }
    std::vector<Summary> folders() { return result<std::vector<Summary>>(call(84)); }
    std::vector<Document> documentsOf(const QUuid &folderId) {
        return result<std::vector<Document>>(call(91, [&](WireWriter &w) {
            tvm::wire::write(w, std::vector<DocumentView>{DocumentView_Vault{.field0 = folderId}});
            tvm::wire::write(w, std::optional<ArchiveFilter>());
        }));
    }
    std::vector<Document> search(const QString &text) {
        return result<std::vector<Document>>(call(101, [&](WireWriter &w) {
            w.writeText(text);
            tvm::wire::write(w, QueryFilter{});
        }));
    }
    // Returns just the number of events, which is enough to tell whether an operation added to the
    // history or wiped it.
    size_t historyOf(const Summary &which) {
        return result<EventLogs>(call(93,
                                      [&](WireWriter &w) {
                                          tvm::wire::write(w, which);
                                          tvm::wire::write(w, std::optional<bool>());
                                      }))
            .events.size();
    }
    // Every path below the account's folder with its size.
    QStringList accountFiles() const {
        QStringList found;
        // Hidden files are included so that a leftover temporary file would show up too.
        // QDirIterator promises no order, hence the sort before two lists are compared.
        QDirIterator it(accountDirectory() + "/files", QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        found.sort();
        return found;
    }
    // A second account on its own handle, which calls then go to.
    void switchToSecondAccount() {
        first = account;
        firstSignedIn = signedIn;
        // The handle has to be replaced before the sign-up call, because call() goes to the
        // current account; the other way round Grace would be signed up on the first handle.
        account = runtime.handles().adopt(std::make_shared<tvmcore::CoreAccount>(runtime.pool()));
        signedIn = result<SignInResponse>(call(118, [](WireWriter &w) {
            runtimecalls::writeSignUp(w, QStringLiteral("Grace"), QStringLiteral("another pass"));
        }));
    }
    // The folder file rewritten with `change` applied to its entries.
    QString
    rewritten(const std::function<void(std::vector<std::pair<QString, QByteArray>> &)> &change) {
        // Reads the file at path, so a test must have exported the folder before it calls this.
        // The exported file itself stays as it is.
        tvmcore::ZipReader zip = tvmcore::ZipReader::open(path, {});
        std::vector<std::pair<QString, QByteArray>> entries;
        // The index into names() is also the index read() takes. INT64_MAX lifts the size limit,
        // as the test trusts its own export.
        for (int64_t i = 0; i < zip.names().size(); ++i)
            entries.emplace_back(zip.names()[i], zip.read(i, INT64_MAX));
        change(entries);
        // The number gives each call its own file, changed-1.vault, changed-2.vault and so on. The
        // table of damaged files holds several of these paths at once, and a fixed name would
        // leave them all pointing at the last edit.
        const QString changed = scratchPath(QStringLiteral("changed-%1.vault").arg(++_rewrites));
        tvmcore::ZipWriter writer(changed);
        for (const auto &[name, content] : entries)
            writer.add(name, content);
        // The archive has to be finished before its path is handed to an import.
        writer.finish();
        return changed;
    }

    Summary folder;
    QUuid login;
    QUuid file;
    QByteArray bytes;
    // Just a name until exportFolder writes the file.
    QString path;
    void *first = nullptr;
    SignInResponse firstSignedIn;

private:
    int _rewrites = 0;
};

// Follows one folder file from export to import. The checks on the first account, including the
// reading of the originals, come before the switch, because the helpers reach the current account
// and nothing else.
TEST_F(FolderFileTest, AFolderWithAFileMovesToAnotherAccount) {
    ASSERT_EQ(exportFolder(folder, path, true).action, CORELIB_ACTION_SUCCESS);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // The mask drops the file type bits from st_mode; what remains must let the owner read and
    // write and give nobody else access.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The password is kept sealed in the account, and in no log.
    {
        // The block ends the statement and lets go of the database before the cipher change below
        // rewrites this row.
        const auto db = session()->database();
        tvmcore::SqlStatement saved(db->handle(),
                                    "SELECT folder_id, sealed FROM saved_folder_passwords");
        ASSERT_TRUE(saved.step());
        EXPECT_EQ(saved.text(0), folder.id.toString(QUuid::WithoutBraces));
        EXPECT_FALSE(saved.blob(1).contains(kFilePassword.toUtf8()));
        // Opening the blob with the row's own folder id shows that it really holds the password;
        // the check above alone would also pass for unrelated bytes.
        const tvmcore::SecureBuffer opened = session()->keyring()->open(
            tvmcore::SealedFields::kSavedFolderPassword, saved.text(0), {}, saved.blob(1));
        EXPECT_EQ(
            QByteArray(reinterpret_cast<const char *>(opened.data()), qsizetype(opened.size())),
            kFilePassword.toUtf8());
    }
    QDirIterator logs(application->logDirectory(), QDir::Files);
    while (logs.hasNext()) {
        QFile log(logs.next());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_FALSE(log.readAll().contains(kFilePassword.toUtf8()));
    }

    // A cipher change seals the kept password again with the new keys.
    const Message changed = call(52, [](WireWriter &w) {
        w.writeText(QStringLiteral("correct horse battery staple"));
        tvm::wire::write(w, Cipher::xChaCha20Poly1305);
        tvm::wire::write(w, std::optional<KeyDerivation>());
    });
    ASSERT_EQ(changed.action, CORELIB_ACTION_SUCCESS) << changed.text().toStdString();
    {
        const auto db = session()->database();
        tvmcore::SqlStatement saved(db->handle(),
                                    "SELECT folder_id, sealed FROM saved_folder_passwords");
        ASSERT_TRUE(saved.step());
        // Goes through the session's keyring again after the change, so the blob has to open with
        // the keys now in use. Its 18 bytes are the length of the password.
        const tvmcore::SecureBuffer opened = session()->keyring()->open(
            tvmcore::SealedFields::kSavedFolderPassword, saved.text(0), {}, saved.blob(1));
        EXPECT_EQ(opened.size(), size_t(kFilePassword.toUtf8().size()));
    }

    const Message summary = readSummary(path);
    ASSERT_EQ(summary.action, CORELIB_ACTION_SUCCESS) << summary.text().toStdString();
    EXPECT_EQ(result<Summary>(summary), folder);

    // Read now because stored() asks the current account, and after the switch that is the second
    // one.
    const SecretData original = stored(folder, file);
    const SecretData originalLogin = stored(folder, login);
    switchToSecondAccount();
    const Message reply = importFolder(path, kFilePassword, false);
    ASSERT_EQ(reply.action, CORELIB_ACTION_SUCCESS) << reply.text().toStdString();
    const Summary imported = result<Summary>(reply);
    // The folder keeps its id across accounts, which is how a later import can tell that the
    // account already has it.
    EXPECT_EQ(imported.id, folder.id);
    EXPECT_EQ(imported.name, folder.name);
    EXPECT_EQ(imported.flags, 0u) << "the account has its own default folder";
    // An imported folder is added at the end of the folder list.
    EXPECT_EQ(folders().back(), imported);

    // The secrets keep their ids as well, so the first account's ids find them here. Equality
    // covers the whole SecretData, not just the labels.
    EXPECT_EQ(stored(imported, file), original);
    EXPECT_EQ(stored(imported, login), originalLogin);
    const auto *content = original.secret.as<Secret_File>();
    ASSERT_TRUE(content);
    // The content is asked for by its checksum in hex, taken from the original secret, so the
    // imported file must be stored under the same checksum.
    const Message downloaded =
        download(imported, file, QString::fromLatin1(content->checksum.toHex()));
    EXPECT_EQ(result<QByteArray>(downloaded), bytes);
    // The second account started without these secrets, so a hit proves that the import made them
    // searchable.
    EXPECT_EQ(search("lighthouse").size(), 1u);
    EXPECT_EQ(search("harbour").front().folderId, imported.id);
}

// After the export the login is removed and a note is added, so the account differs from the file
// in both directions. An overwrite must bring the login back and take the note away; merging would
// leave three documents.
TEST_F(FolderFileTest, OverwriteReplacesTheFolderThroughItsHistory) {
    ASSERT_EQ(exportFolder(folder, path, false).action, CORELIB_ACTION_SUCCESS);
    {
        const auto db = session()->database();
        tvmcore::SqlStatement saved(db->handle(), "SELECT COUNT(*) FROM saved_folder_passwords");
        ASSERT_TRUE(saved.step());
        EXPECT_EQ(saved.integer(0), 0) << "nothing kept without savePassword";
    }
    ASSERT_TRUE(remove(folder, login).events.size() >= 1);
    const QUuid extra =
        created(folder, metaFor(SecretType::note, "Stray note"), Secret_Note{.text = "later"});
    // Taken after the edits above, so that any growth seen later comes from the overwrite.
    const size_t history = historyOf(folder);
    const std::vector<Summary> before = folders();

    const Message refused = importFolder(path, kFilePassword, false);
    EXPECT_EQ(refused.action, CORELIB_ACTION_ERROR);
    EXPECT_EQ(refused.text().toStdString(),
              "The account already has this folder; choose to overwrite it to replace it.");
    EXPECT_EQ(folders(), before);
    // The two are the file secret and the stray note: the refused import neither restored the
    // login nor removed the note.
    EXPECT_EQ(documentsOf(folder.id).size(), 2u);

    const Message replaced = importFolder(path, kFilePassword, true);
    ASSERT_EQ(replaced.action, CORELIB_ACTION_SUCCESS) << replaced.text().toStdString();
    // Unlike an import into another account, an overwrite leaves the folder's own flags in place,
    // so the summary equals the one from before the export.
    EXPECT_EQ(result<Summary>(replaced), folder);
    EXPECT_EQ(folders(), before);
    QStringList labels;
    for (const Document &doc : documentsOf(folder.id))
        labels << doc.meta.label;
    EXPECT_EQ(labels, QStringList({"Harbour login", "Lighthouse scan"}));
    EXPECT_TRUE(search("stray").empty());
    EXPECT_EQ(read(folder, extra).action, CORELIB_ACTION_ERROR);
    // The count must grow past the earlier one. A folder deleted and created afresh could hold the
    // same secrets but would have lost its earlier events.
    EXPECT_GT(historyOf(folder), history);
    const auto *content = stored(folder, file).secret.as<Secret_File>();
    ASSERT_TRUE(content);
    EXPECT_EQ(
        result<QByteArray>(download(folder, file, QString::fromLatin1(content->checksum.toHex()))),
        bytes);
}

// Each case spoils one thing in a good export and expects an exact sentence, which shows at which
// check the import stopped. Afterwards the folder list and the stored files must be what they
// were.
TEST_F(FolderFileTest, DamagedFolderFilesAreRefusedAndChangeNothing) {
    ASSERT_EQ(exportFolder(folder, path, false).action, CORELIB_ACTION_SUCCESS);
    // Returns a reference into entries, so callers edit the content in place. It throws when the
    // entry is absent because googletest's ASSERT macros cannot be used in a function that returns
    // a value.
    const auto header = [](std::vector<std::pair<QString, QByteArray>> &entries) -> QByteArray & {
        for (auto &[name, content] : entries)
            if (name == "folder.json")
                return content;
        throw std::logic_error("no folder.json");
    };
    // Any edit made here also changes the bytes that the password check covers, as the case with
    // the replaced name shows. The cases built with it still expect their own sentences, so those
    // fields must be judged before the password is tried.
    const auto editHeader = [&](const std::function<void(QJsonObject &)> &edit) {
        return rewritten([&](auto &entries) {
            QJsonObject json = QJsonDocument::fromJson(header(entries)).object();
            edit(json);
            header(entries) = QJsonDocument(json).toJson();
        });
    };
    // A ZIP archive keeps its directory at the end, so the first 300 bytes alone no longer form
    // one. The block closes both files, which puts the cut copy on disk before it is imported.
    const QString truncated = scratchPath("truncated.vault");
    {
        QFile whole(path);
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        QFile cut(truncated);
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        cut.write(whole.readAll().left(300));
    }

    const struct {
        const char *name;
        QString file;
        QString password;
        const char *error;
    } cases[] = {
        {"wrong password", path, "not the password",
         "The password does not open this folder file."},
        {"edited folder.json",
         rewritten([&](auto &entries) { header(entries).replace("Documents", "Documentz"); }),
         kFilePassword, "The password does not open this folder file."},
        {"edited payload", rewritten([](auto &entries) {
             // Flipping one bit in the middle keeps the length the same, so just the
             // authentication of the content can notice. The sentence is the one for a wrong
             // password, as the two cannot be told apart.
             for (auto &[name, content] : entries)
                 if (name == "payload")
                     content[content.size() / 2] = char(content[content.size() / 2] ^ 1);
         }),
         kFilePassword, "The password does not open this folder file."},
        {"edited stored file", rewritten([](auto &entries) {
             // The payload is untouched here and opens with the password; the damage is found by
             // comparing the stored file with its name.
             for (auto &[name, content] : entries)
                 if (name.startsWith("files/"))
                     content[100] = char(content[100] ^ 1);
         }),
         kFilePassword, "A stored file does not match its name."},
        {"64 GiB of memory", editHeader([](QJsonObject &json) {
             // toObject() returns a copy, so the edited kdf object has to be put back into json.
             QJsonObject kdf = json["kdf"].toObject();
             // The cast comes before the shift because 64 times 2 to the power of 30 does not fit
             // in a 32-bit int. Such a cost must be refused, not tried, or a file could demand any
             // amount of memory.
             kdf["memLimit"] = qint64(64) << 30;
             json["kdf"] = kdf;
         }),
         kFilePassword, "The folder file asks for key derivation costs this app never uses."},
        {"fractional opsLimit", editHeader([](QJsonObject &json) {
             QJsonObject kdf = json["kdf"].toObject();
             kdf["opsLimit"] = 2.5;
             json["kdf"] = kdf;
         }),
         kFilePassword, "The folder file is damaged."},
        {"folder.json above 1 MiB",
         rewritten([&](auto &entries) { header(entries).append(QByteArray(1 << 20, ' ')); }),
         kFilePassword, "The folder file's description is larger than 1 MiB."},
        {"unknown format", editHeader([](QJsonObject &json) { json["format"] = "something-else"; }),
         kFilePassword, "This is not a folder file."},
        {"newer version", editHeader([](QJsonObject &json) { json["version"] = 2; }), kFilePassword,
         "This folder file was made by a newer version."},
        {"unexpected entry",
         rewritten([](auto &entries) { entries.emplace_back("notes.txt", "x"); }), kFilePassword,
         "The folder file holds an entry it should not."},
        {"not a zip", sourceFile("folder.json", "plain.vault"), kFilePassword,
         "This is not a folder file."},
        {"truncated", truncated, kFilePassword, "This is not a folder file."},
    };
    // Into a second account, where the folder would be new.
    switchToSecondAccount();
    // Taken after the switch, so they describe the account that receives the imports.
    const std::vector<Summary> before = folders();
    const QStringList files = accountFiles();
    // The snapshots are not renewed between cases, so anything a refused import leaves behind is
    // reported under that case's name.
    for (const auto &c : cases) {
        const Message reply = importFolder(c.file, c.password, false);
        EXPECT_EQ(reply.action, CORELIB_ACTION_ERROR) << c.name;
        EXPECT_EQ(reply.text().toStdString(), c.error) << c.name;
        EXPECT_EQ(folders(), before) << c.name;
        EXPECT_EQ(accountFiles(), files) << c.name;
    }
    EXPECT_EQ(readSummary(truncated).text().toStdString(), "This is not a folder file.");
}

} // namespace
} // namespace secrettest::test_folder_files
