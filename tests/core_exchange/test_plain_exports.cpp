// The two plaintext exports opened again in the test: every secret and every
// file's original bytes are there, the file is owner-only, and a failure
// leaves the chosen path as it was with nothing left in the scratch folder.

#include "SecretCallsTest.h"
#include "ffi/api/types/FolderFlags.h"

#include "RuntimeCalls.h"
#include "account/FolderTable.h"
#include "corelib_abi.h"
#include "exchange/ZipReader.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>

namespace secrettest::test_plain_exports {
namespace {

// Each test runs an export call through the dispatcher, then opens the zip it wrote and compares
// it with what SetUp stored. SetUp puts a login and a file into the default folder and two codes
// into the authenticator folder, and keeps the file's id and bytes as the reference. Call 70
// writes the archive of all secrets, call 68 the authenticator one. The failure test damages the
// stored file between SetUp and the export, so the call has to give up and leave the earlier
// target alone.
unsigned fileModeOf(const QString &path) {
    struct stat st {};
    // Masking with 0777 drops the file type bits, so a regular owner-only file gives 0600. A
    // failed stat gives 0, which cannot equal 0600, so a missing export fails the mode check too.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
}

QJsonObject jsonEntry(tvmcore::ZipReader &zip, const QString &name) {
    const int64_t index = zip.indexOf(name);
    // EXPECT does not stop the test, so a missing entry is reported by name here and the next line
    // returns an empty object instead of reading at a negative index.
    EXPECT_GE(index, 0) << name.toStdString();
    return index < 0 ? QJsonObject() : QJsonDocument::fromJson(zip.read(index, 1 << 24)).object();
}

class PlainExportTest : public SecretCallsTest {
protected:
    void SetUp() override {
        SecretCallsTest::SetUp();
        const Summary &documents = folderFlagged(FolderFlags::Default);
        // The archive test reads this login at index 0 of the folder's secrets and the file at
        // index 1.
        login = created(documents, metaFor(SecretType::account, "Bank"),
                        Secret_Account{.account = "ada", .password = "pw", .url = std::nullopt});
        // Across several chunks and not a whole number of them.
        content = QByteArray("file bytes ").repeated(20'000);
        // The 11-byte text repeated 20,000 times makes 220,000 bytes. They stay in `content` so
        // that the archive entry can be compared byte for byte.
        file = created(documents, metaFor(SecretType::file, "Scan"),
                       newFile(sourceFile(content, "scan.pdf"), "scan.pdf"));
        const Summary &authenticator = folderFlagged(FolderFlags::Authenticator);
        // Stored before "alpha", so creation order and the expected export order differ. It has no
        // url, and its 8 digits and step of 60 have to come back from the exported line all the
        // same.
        created(authenticator, metaFor(SecretType::totp, "Zeta"),
                Secret_Totp{.digits = 8,
                            .step = 60,
                            .issuer = "Zeta Corp",
                            .accountName = "ada@example.com",
                            .url = std::nullopt,
                            .secretBase32 = "JBFHX9CSUMMI2IFV"});
        // This code does have a url, one that names neither digits nor period. The values read
        // back must still be 6 and 30, the usual defaults of otpauth links.
        created(authenticator, metaFor(SecretType::totp, "alpha"),
                Secret_Totp{.digits = 6,
                            .step = 30,
                            .issuer = "Alpha",
                            .accountName = "ada",
                            .url = "otpauth://totp/Alpha:ada?secret=GEZDGNBVGY3TQOJQ&issuer=Alpha",
                            .secretBase32 = "GEZDGNBVGY3TQOJQ"});
    }

    Message exportUnsafe(const QString &path) {
        return call(70, [&](WireWriter &w) { w.writeText(path); });
    }
    Message exportAuthenticator(const QString &path) {
        // Arguments are read in the order they are written: the path first, then the flag.
        return call(68, [&](WireWriter &w) {
            w.writeText(path);
            w.writeBool(true);
        });
    }
    // Hidden entries are counted so that a leftover dot file shows up. Without NoDotAndDotDot the
    // list would hold "." and ".." and could never be empty.
    QStringList scratchEntries() const {
        return QDir(application->scratchDirectory())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QUuid login;
    // Id of the stored file, which is also one level of its entry's path in the archive.
    QUuid file;
    QByteArray content;
};

TEST_F(PlainExportTest, UnsafeArchiveHoldsEverySecretAndFileBytes) {
    const QString path = scratchPath("export.zip");
    const Message reply = exportUnsafe(path);
    ASSERT_EQ(reply.action, CORELIB_ACTION_SUCCESS) << reply.text().toStdString();
    EXPECT_EQ(fileModeOf(path), 0600u);
    // The scratch folder has to be empty after a successful export as well. The export itself lies
    // elsewhere, or it would be listed here.
    EXPECT_TRUE(scratchEntries().isEmpty());

    tvmcore::ZipReader zip = tvmcore::ZipReader::open(path, {});
    const QJsonObject manifest = jsonEntry(zip, "manifest.json");
    EXPECT_EQ(manifest.value("address").toString(), signedIn.account.address);
    // SetUp in this class adds secrets but no folders, so the manifest must also count folders
    // this test put nothing into.
    EXPECT_EQ(manifest.value("folders").toArray().size(), 4);

    const Summary &documents = folderFlagged(FolderFlags::Default);
    const QString folderId = documents.id.toString(QUuid::WithoutBraces);
    const QJsonArray secrets =
        jsonEntry(zip, "folders/" + folderId + ".json").value("secrets").toArray();
    // A fatal check, because the lines below index entries 0 and 1.
    ASSERT_EQ(secrets.size(), 2);
    EXPECT_EQ(secrets[0].toObject().value("meta").toObject().value("label").toString(), "Bank");
    EXPECT_EQ(secrets[0].toObject().value("secret").toObject().value("password").toString(), "pw");
    const QJsonObject scan = secrets[1].toObject();
    EXPECT_EQ(scan.value("id").toString(), file.toString(QUuid::WithoutBraces));
    const QJsonObject fileSecret = scan.value("secret").toObject();
    EXPECT_EQ(fileSecret.value("kind").toString(), "file");
    EXPECT_EQ(fileSecret.value("name").toString(), "scan.pdf");

    // The JSON holds the checksum as base64, while the entry's name uses hex, so it is converted
    // before the path is built. The bytes FF FF FF, for example, are "////" in base64, which would
    // add path levels, but "ffffff" in hex.
    const QString stored =
        QByteArray::fromBase64(fileSecret.value("checksum").toString().toLatin1()).toHex();
    // A file's bytes lie under its folder's id, then its secret's id, and the last part is the
    // checksum in hex.
    const QString entry =
        QStringLiteral("files/%1/%2/%3").arg(folderId, file.toString(QUuid::WithoutBraces), stored);
    ASSERT_GE(zip.indexOf(entry), 0) << entry.toStdString();
    EXPECT_EQ(zip.read(zip.indexOf(entry), 1 << 24), content);

    const Summary &authenticator = folderFlagged(FolderFlags::Authenticator);
    EXPECT_EQ(jsonEntry(zip, "folders/" + authenticator.id.toString(QUuid::WithoutBraces) + ".json")
                  .value("secrets")
                  .toArray()
                  .size(),
              2);
}

TEST_F(PlainExportTest, ADamagedStoredFileFailsAndLeavesTheTargetAsItWas) {
    const QString path = scratchPath("export.zip");
    {
        // The inner block destroys the QFile, which flushes and closes it, so the old content is
        // on disk before the export starts.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous export");
    }
    const QStringList files = storedFiles();
    // SetUp stores one file secret, so one stored file is expected. The check also guards front()
    // on an empty list.
    ASSERT_EQ(files.size(), 1);
    QFile stored(filesDirectory() + "/" + files.front());
    ASSERT_TRUE(stored.open(QIODevice::ReadWrite));
    // Cutting the last 100 bytes leaves the start of the file as it was stored, so the damage lies
    // at its end.
    ASSERT_TRUE(stored.resize(stored.size() - 100));
    stored.close();

    const Message reply = exportUnsafe(path);
    EXPECT_EQ(reply.action, CORELIB_ACTION_ERROR);
    EXPECT_EQ(reply.text().toStdString(),
              "The stored file is damaged: it failed authentication and was not opened.");
    // Opened afresh by path, so this reads whatever the chosen name refers to after the failed
    // export, even if the file had been replaced.
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), "previous export");
    EXPECT_TRUE(scratchEntries().isEmpty());
    // The target's own folder is not the scratch folder, so it is searched separately for
    // temporary files. QDir::Hidden is needed for names that begin with a dot.
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath())
                  .entryList(QStringList{"*.tmp", ".*.tmp"}, QDir::Files | QDir::Hidden),
              QStringList());
}

TEST_F(PlainExportTest, AuthenticatorExportLinesReadBackAsTheStoredCodes) {
    const QString path = scratchPath("authenticator.zip");
    const Message reply = exportAuthenticator(path);
    ASSERT_EQ(reply.action, CORELIB_ACTION_SUCCESS) << reply.text().toStdString();
    EXPECT_EQ(fileModeOf(path), 0600u);

    tvmcore::ZipReader zip = tvmcore::ZipReader::open(path, {});
    // Skipping empty parts keeps a newline at the end of the text from counting as a third line.
    const QStringList lines = QString::fromUtf8(zip.read(zip.indexOf("otpauth.txt"), 1 << 20))
                                  .split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    // Label order: "alpha" before "Zeta", whatever the case.
    const struct {
        // One row for each exported line, in label order. A plain byte comparison would put "Zeta"
        // first, as 'Z' is 0x5A and 'a' is 0x61.
        uint64_t digits, step;
        const char *secret;
        const char *issuer;
    } expected[] = {{6, 30, "GEZDGNBVGY3TQOJQ", "Alpha"}, {8, 60, "JBFHX9CSUMMI2IFV", "Zeta Corp"}};
    for (int i = 0; i < 2; ++i) {
        // Each line goes back through call 39 with a null handle in place of the account, so the
        // link is parsed from its text alone.
        const int64_t port = runtimecalls::dispatch(runtime, box, 39, nullptr,
                                                    [&](WireWriter &w) { w.writeText(lines[i]); });
        const auto parsed = box.next(port);
        ASSERT_TRUE(parsed);
        const Secret secret = result<Secret>(*parsed);
        const auto *totp = secret.as<Secret_Totp>();
        // A secret of another kind gives a null pointer here, so the test must stop before the
        // fields are read.
        ASSERT_TRUE(totp) << lines[i].toStdString();
        EXPECT_EQ(totp->digits, expected[i].digits);
        EXPECT_EQ(totp->step, expected[i].step);
        EXPECT_EQ(totp->secretBase32, expected[i].secret);
        EXPECT_EQ(totp->issuer, expected[i].issuer);
    }
    const QJsonObject json = jsonEntry(zip, "authenticator.json");
    EXPECT_EQ(json.value("secrets").toArray().size(), 2);
}

} // namespace
} // namespace secrettest::test_plain_exports
