// Files of file secrets and attachments: encrypted in chunks under the
// account's files/, named by the SHA-256 of what is stored, decrypted whole
// and authenticated on download, refused when they are not ordinary files.
#include "SecretCallsTest.h"
#include "ffi/api/types/FolderFlags.h"

#include "account/FolderTable.h"
#include "files/FileCipher.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sodium.h>
#include <sys/stat.h>

namespace secrettest::test_secret_files {
namespace {

using tvmcore::FileCipher;
using tvmcore::FolderTable;

constexpr qsizetype kChunk = qsizetype(FileCipher::kChunkBytes);

QByteArray randomBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    randombytes_buf(bytes.data(), size_t(bytes.size()));
    return bytes;
}

QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

QString nameOf(const Secret_File &file) {
    return QString::fromLatin1(file.checksum.toHex());
}

Secret_File fileOf(const SecretData &data) {
    const auto *file = data.secret.as<Secret_File>();
    EXPECT_TRUE(file);
    return file ? *file : Secret_File{};
}

// A custom field holding a file the person has just chosen.
SecretRow attachment(const QString &path, const QString &label = QStringLiteral("Scan")) {
    return SecretRow{.meta = SecretMeta{.kind = SecretType::file, .label = label},
                     .secret = Secret(Secret_File{.name = label + QStringLiteral(".pdf"),
                                                  .mime = QStringLiteral("application/pdf"),
                                                  .path = path})};
}

const Secret_File &attachmentOf(const SecretData &data, size_t row) {
    return *data.secret.userData().fields.at(row).secret->as<Secret_File>();
}

class FileSizes : public SecretCallsTest, public ::testing::WithParamInterface<qsizetype> {};

TEST_P(FileSizes, DownloadAnswersTheOriginalBytes) {
    const QByteArray content = randomBytes(GetParam());
    const Summary &folder = folderFlagged(FolderFlags::Default);
    const StreamRun run =
        create(folder, metaFor(SecretType::file), newFile(sourceFile(content), "photo.jpg"));
    ASSERT_EQ(run.events.size(), 2u);
    EXPECT_EQ(run.events[0], FileProgressEvent(FileProgressEvent_Write{.name = "photo.jpg"}));
    const QUuid id = run.done().secretId.value_or(QUuid());

    const Secret_File file = fileOf(stored(folder, id));
    EXPECT_EQ(file.name, QStringLiteral("photo.jpg"));
    EXPECT_EQ(file.size, uint64_t(content.size()));
    EXPECT_FALSE(file.path) << "where it came from is not kept";
    ASSERT_EQ(file.checksum.size(), 32);

    // Kept encrypted, under the SHA-256 of the stored bytes.
    const QString path = result<QString>(location(folder, id, nameOf(file)));
    EXPECT_EQ(QFileInfo(path).fileName(), nameOf(file));
    EXPECT_TRUE(path.startsWith(filesDirectory() + QLatin1Char('/')));
    const QByteArray storedBytes = readAll(path);
    EXPECT_EQ(QCryptographicHash::hash(storedBytes, QCryptographicHash::Sha256), file.checksum);
    if (content.size() >= 16) {
        EXPECT_FALSE(storedBytes.contains(content.left(16)));
    }
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);

    EXPECT_EQ(result<QByteArray>(download(folder, id, nameOf(file))), content);
}

INSTANTIATE_TEST_SUITE_P(AroundChunkEdges, FileSizes,
                         ::testing::Values(0, 1, kChunk - 1, kChunk, kChunk + 1, 3 * kChunk + 5));

TEST_F(SecretCallsTest, AttachmentsFollowTheirSecretAndGoWithIt) {
    const Summary &documents = folderFlagged(FolderFlags::Default);
    const Summary &contacts = folderFlagged(FolderFlags::Contacts);
    const QByteArray first = randomBytes(1000);
    const QByteArray second = randomBytes(70000);
    const Secret note =
        Secret_Note{.text = "with scans",
                    .userData = UserData{.fields = {attachment(sourceFile(first, "1")),
                                                    attachment(sourceFile(second, "2"), "Back"),
                                                    // chosen later: no file yet
                                                    SecretRow{.meta = {.kind = SecretType::file},
                                                              .secret = Secret(Secret_File{})}}}};
    const StreamRun made = create(documents, metaFor(SecretType::note), note);
    EXPECT_EQ(made.events.size(), 3u) << "two writes, then done";
    const QUuid id = made.done().secretId.value_or(QUuid());
    const SecretData before = stored(documents, id);
    const QString firstName = nameOf(attachmentOf(before, 0));
    const QString secondName = nameOf(attachmentOf(before, 1));
    EXPECT_EQ(attachmentOf(before, 2), Secret_File{});

    // A move carries both files to the new folder.
    const StreamRun moved = move(documents, contacts, id);
    EXPECT_EQ(moved.events.size(), 3u) << "two moves, then done";
    EXPECT_TRUE(moved.events[0].is<FileProgressEvent_Move>());
    moved.done();
    EXPECT_EQ(result<QByteArray>(download(contacts, id, secondName)), second);
    EXPECT_FALSE(download(documents, id, secondName).action == 0);
    const QString moveDir = QStringLiteral("%1/%2/").arg(contacts.id.toString(QUuid::WithoutBraces),
                                                         id.toString(QUuid::WithoutBraces));
    EXPECT_EQ(storedFiles(), sorted({moveDir + firstName, moveDir + secondName}));

    // Replacing one attachment writes the new file and deletes the old one.
    const QByteArray third = randomBytes(10);
    SecretData edited = stored(contacts, id);
    UserData user = edited.secret.userData();
    user.fields[0] = attachment(sourceFile(third, "3"));
    const StreamRun updated = update(contacts, id, edited.meta, edited.secret.withUserData(user));
    ASSERT_EQ(updated.events.size(), 3u);
    EXPECT_TRUE(updated.events[0].is<FileProgressEvent_Write>());
    EXPECT_EQ(updated.events[1], FileProgressEvent(FileProgressEvent_Delete{.name = "Scan.pdf"}));
    updated.done();
    const QString thirdName = nameOf(attachmentOf(stored(contacts, id), 0));
    EXPECT_EQ(result<QByteArray>(download(contacts, id, thirdName)), third);
    EXPECT_EQ(download(contacts, id, firstName).text(),
              QStringLiteral("The secret holds no stored file of that name."));
    EXPECT_EQ(storedFiles(), sorted({moveDir + thirdName, moveDir + secondName}));

    const StreamRun deleted = remove(contacts, id);
    EXPECT_EQ(deleted.events.size(), 3u) << "two deletes, then done";
    deleted.done();
    EXPECT_TRUE(storedFiles().isEmpty());
}

// A file attached by an edit of a secret that was stored without one: its
// location and its bytes are answered by the name of its stored checksum,
// for every kind of secret and whatever the file is called.
struct AttachedLater {
    std::string name;
    SecretType kind;
    QString fileName;
};

class AttachmentsAddedByEdit : public SecretCallsTest,
                               public ::testing::WithParamInterface<AttachedLater> {};

TEST_P(AttachmentsAddedByEdit, DownloadByteForByte) {
    const AttachedLater &param = GetParam();
    const Summary &folder = folderFlagged(FolderFlags::Default);
    Secret content;
    switch (param.kind) {
    case SecretType::account:
        content = Secret_Account{.account = "ada", .password = "pw"};
        break;
    case SecretType::bank:
        content = Secret_Bank{.number = "1", .routing = "2"};
        break;
    case SecretType::file:
        content = newFile(sourceFile("the file secret's own", "own"), "own.txt");
        break;
    default:
        content = Secret_Note{.text = "text"};
    }
    const QUuid id = created(folder, metaFor(param.kind), content);
    const QByteArray bytes = randomBytes(kChunk + 3) + param.fileName.toUtf8();

    SecretData edited = stored(folder, id);
    UserData user = edited.secret.userData();
    SecretRow row = attachment(sourceFile(bytes, "attached"));
    row.secret = Secret(Secret_File{.name = param.fileName,
                                    .mime = QStringLiteral("application/octet-stream"),
                                    .path = scratchPath("attached")});
    user.fields.push_back(row);
    update(folder, id, edited.meta, edited.secret.withUserData(user)).done();

    const SecretData after = stored(folder, id);
    const Secret_File &file = attachmentOf(after, after.secret.userData().fields.size() - 1);
    EXPECT_EQ(file.name, param.fileName);
    EXPECT_EQ(file.size, uint64_t(bytes.size()));
    const QString path = result<QString>(location(folder, id, nameOf(file)));
    EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
    EXPECT_EQ(result<QByteArray>(download(folder, id, nameOf(file))), bytes);
    if (param.kind == SecretType::file) {
        const Secret_File own = fileOf(after);
        EXPECT_EQ(result<QByteArray>(download(folder, id, nameOf(own))),
                  QByteArray("the file secret's own"));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, AttachmentsAddedByEdit,
                         ::testing::Values(AttachedLater{"Login", SecretType::account, "scan.pdf"},
                                           AttachedLater{"LoginNonAscii", SecretType::account,
                                                         QStringLiteral("Übersicht 請求書 ñ.pdf")},
                                           AttachedLater{"Note", SecretType::note, "notes.txt"},
                                           AttachedLater{"Bank", SecretType::bank, "statement.pdf"},
                                           AttachedLater{"FileSecret", SecretType::file,
                                                         "второй.bin"}),
                         [](const auto &info) { return info.param.name; });

// A stored file that was changed, cut or replaced is refused as a whole.
struct Damage {
    std::string name;
    std::function<QByteArray(const QByteArray &)> apply;
    QString error;
};

class DamagedFiles : public SecretCallsTest, public ::testing::WithParamInterface<Damage> {};

const QString kDamaged =
    QStringLiteral("The stored file is damaged: it failed authentication and was not opened.");
const QString kIncomplete = QStringLiteral("The stored file is incomplete: its end is missing.");

TEST_P(DamagedFiles, FailAuthenticationWithAClearError) {
    const Summary &folder = folderFlagged(FolderFlags::Default);
    const QUuid id = created(folder, metaFor(SecretType::file),
                             newFile(sourceFile(randomBytes(2 * kChunk + 100))));
    const QString name = nameOf(fileOf(stored(folder, id)));
    const QString path = result<QString>(location(folder, id, name));
    writeAll(path, GetParam().apply(readAll(path)));

    const Message reply = download(folder, id, name);
    EXPECT_EQ(reply.action, 1);
    EXPECT_EQ(reply.text(), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFiles,
    ::testing::Values(
        Damage{"OneBitFlipped",
               [](QByteArray b) {
                   b[b.size() / 2] = char(b[b.size() / 2] ^ 1);
                   return b;
               },
               kDamaged},
        // The last chunk (100 bytes and its tag) gone: what is left is whole chunks.
        Damage{"LastChunkCutOff", [](const QByteArray &b) { return b.chopped(117); }, kIncomplete},
        Damage{"CutInsideAChunk", [](const QByteArray &b) { return b.chopped(50); }, kDamaged},
        Damage{"ByteAppended", [](const QByteArray &b) { return b + 'x'; }, kDamaged},
        Damage{"ChunksSwapped",
               [](const QByteArray &b) {
                   const qsizetype start = 5 + 24, size = kChunk + 17;
                   return b.left(start) + b.mid(start + size, size) + b.mid(start, size) +
                          b.mid(start + 2 * size);
               },
               kDamaged},
        Damage{"Emptied", [](const QByteArray &) { return QByteArray(); },
               "The stored file is not a file of this app."}),
    [](const auto &info) { return info.param.name; });

TEST_F(SecretCallsTest, DownloadReachesOnlyFilesTheSecretHolds) {
    const Summary &folder = folderFlagged(FolderFlags::Default);
    const QUuid first = created(folder, metaFor(SecretType::file), newFile(sourceFile("one", "1")));
    const QUuid second =
        created(folder, metaFor(SecretType::file), newFile(sourceFile("two", "2")));
    const QString firstName = nameOf(fileOf(stored(folder, first)));

    EXPECT_EQ(download(folder, second, firstName).text(),
              QStringLiteral("The secret holds no stored file of that name."));
    for (const QString &name :
         {QStringLiteral("../../account.db"), firstName.toUpper(), QStringLiteral("abc")}) {
        EXPECT_EQ(download(folder, first, name).text(),
                  QStringLiteral("The file name is not the name of a stored file."));
        EXPECT_EQ(location(folder, first, name).text(),
                  QStringLiteral("The file name is not the name of a stored file."));
    }
    QFile::remove(result<QString>(location(folder, first, firstName)));
    EXPECT_EQ(download(folder, first, firstName).text(),
              QStringLiteral("The stored file is missing."));
}

// What cannot be stored is refused before anything is kept.
struct Source {
    std::string name;
    std::function<QString(const QDir &scratch)> make;
    QString error;
};

class RefusedSources : public SecretCallsTest, public ::testing::WithParamInterface<Source> {};

TEST_P(RefusedSources, AreNotStored) {
    const QString path = GetParam().make(QDir(scratchPath({})));
    const Summary &folder = folderFlagged(FolderFlags::Default);
    const StreamRun file = create(folder, metaFor(SecretType::file), newFile(path));
    EXPECT_EQ(file.error, GetParam().error);
    EXPECT_TRUE(file.events.size() <= 1) << "at most the write announced";

    const StreamRun note = create(folder, metaFor(SecretType::note),
                                  Secret_Note{.userData = {.fields = {attachment(path)}}});
    EXPECT_EQ(note.error, GetParam().error);
    EXPECT_TRUE(storedFiles().isEmpty());
    EXPECT_TRUE(signInAgain().documentCount.kinds.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedSources,
    ::testing::Values(
        Source{"Fifo",
               [](const QDir &scratch) {
                   const QString path = scratch.filePath("fifo");
                   EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
                   return path;
               },
               "The chosen path is a pipe or a socket; only ordinary files can be stored."},
        Source{"Directory", [](const QDir &scratch) { return scratch.path(); },
               "The chosen path is a folder, not a file."},
        Source{"Device", [](const QDir &) { return QStringLiteral("/dev/null"); },
               "The chosen path is a device; only ordinary files can be stored."},
        Source{"Missing", [](const QDir &scratch) { return scratch.filePath("gone"); },
               "The chosen file does not exist."},
        // Sparse: refused by its size, before a byte is read.
        Source{"LargerThanAReply",
               [](const QDir &scratch) {
                   QFile file(scratch.filePath("huge"));
                   EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                   EXPECT_TRUE(file.resize(qint64(FileCipher::kMaxPlainBytes) + 1));
                   return file.fileName();
               },
               "The file is too large: files up to 2 GiB can be stored."}),
    [](const auto &info) { return info.param.name; });

TEST_F(SecretCallsTest, AChangeRefusedAfterItsFilesWereEncryptedLeavesNoFile) {
    const Summary &folder = folderFlagged(FolderFlags::Default);
    const QByteArray content = randomBytes(5000);
    EXPECT_EQ(create(folder, metaFor(SecretType::note), newFile(sourceFile(content))).error,
              QStringLiteral("The secret's type does not match its content."));
    EXPECT_TRUE(storedFiles().isEmpty());

    const QUuid id = created(folder, metaFor(SecretType::file), newFile(sourceFile(content)));
    const SecretData before = stored(folder, id);
    const QStringList files = storedFiles();
    // A new attachment beside a file the secret never held.
    Secret_File stranger = fileOf(before);
    stranger.checksum = QByteArray(32, '\x7f');
    const Secret changed = Secret(stranger).withUserData(
        UserData{.fields = {attachment(sourceFile(randomBytes(100), "new"))}});
    EXPECT_EQ(update(folder, id, before.meta, changed).error,
              QStringLiteral("The secret refers to a stored file that it does not hold."));
    EXPECT_EQ(stored(folder, id), before);
    EXPECT_EQ(storedFiles(), files);
    EXPECT_EQ(result<QByteArray>(download(folder, id, nameOf(fileOf(before)))), content);
}

TEST_F(SecretCallsTest, NextSignInFinishesFileStepsThatACrashCutShort) {
    const Summary &documents = folderFlagged(FolderFlags::Default);
    const Summary &contacts = folderFlagged(FolderFlags::Contacts);
    const QByteArray a = randomBytes(300), b = randomBytes(400);
    const QUuid placed = created(documents, metaFor(SecretType::file), newFile(sourceFile(a, "a")));
    const QUuid moved = created(contacts, metaFor(SecretType::file), newFile(sourceFile(b, "b")));
    const QString aName = nameOf(fileOf(stored(documents, placed)));
    const QString bName = nameOf(fileOf(stored(contacts, moved)));
    const auto dir = [&](const Summary &f, const QUuid &s) {
        return filesDirectory() + QLatin1Char('/') + f.id.toString(QUuid::WithoutBraces) +
               QLatin1Char('/') + s.toString(QUuid::WithoutBraces);
    };

    // As a crash would leave them: one file still incoming after its commit,
    // one still in the folder its secret was moved from, and strays.
    QDir().mkpath(filesDirectory() + QStringLiteral("/.incoming"));
    ASSERT_TRUE(QFile::rename(dir(documents, placed) + '/' + aName,
                              filesDirectory() + QStringLiteral("/.incoming/") + aName));
    QDir().mkpath(dir(documents, moved));
    ASSERT_TRUE(
        QFile::rename(dir(contacts, moved) + '/' + bName, dir(documents, moved) + '/' + bName));
    writeAll(filesDirectory() + QStringLiteral("/.incoming/0123.part"), "stray");
    QDir().mkpath(dir(documents, QUuid::createUuid()));
    const QUuid orphan = QUuid::createUuid();
    QDir().mkpath(dir(contacts, orphan));
    writeAll(dir(contacts, orphan) + '/' + QString(64, 'a'), "orphan");

    signInAgain();
    EXPECT_EQ(result<QByteArray>(download(documents, placed, aName)), a);
    EXPECT_EQ(result<QByteArray>(download(contacts, moved, bName)), b);
    const auto relative = [&](const Summary &f, const QUuid &s, const QString &n) {
        return QDir(filesDirectory()).relativeFilePath(dir(f, s) + '/' + n);
    };
    EXPECT_EQ(storedFiles(),
              sorted({relative(documents, placed, aName), relative(contacts, moved, bName)}));
}

TEST_F(SecretCallsTest, FilesStayReadableAfterACipherChange) {
    const Summary &folder = folderFlagged(FolderFlags::Default);
    const QByteArray content = randomBytes(kChunk + 7);
    const QUuid id = created(folder, metaFor(SecretType::file), newFile(sourceFile(content)));
    const QString name = nameOf(fileOf(stored(folder, id)));
    ASSERT_EQ(call(52,
                   [](WireWriter &w) {
                       w.writeText(QStringLiteral("correct horse battery staple"));
                       tvm::wire::write(w, Cipher::xChaCha20Poly1305);
                       tvm::wire::write(w, std::optional<KeyDerivation>());
                   })
                  .action,
              0);
    EXPECT_EQ(result<QByteArray>(download(folder, id, name)), content);
    signInAgain();
    EXPECT_EQ(result<QByteArray>(download(folder, id, name)), content);
}

} // namespace
} // namespace secrettest::test_secret_files
