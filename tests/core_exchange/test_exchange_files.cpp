// The ZIP reader's refusals and the atomic export writer's promises: the
// target stays as it was until the new file is whole, and nothing partial
// is left anywhere.

#include "account/AtomicFile.h"
#include "exchange/ExchangeError.h"
#include "exchange/ZipReader.h"
#include "exchange/ZipWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zip.h>

namespace test_exchange_files {

using tvmcore::AtomicFile;
using tvmcore::ExchangeError;
using tvmcore::ZipReader;
using tvmcore::ZipWriter;

namespace {

QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

unsigned modeOf(const QString &path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
}

QStringList entriesOf(const QString &directory) {
    return QDir(directory).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// An archive built in the test's folder with the given entries.
QByteArray zipOf(const QTemporaryDir &dir,
                 const std::vector<std::pair<QString, QByteArray>> &entries, bool store = false) {
    const QString path = dir.filePath(QStringLiteral("built.zip"));
    QFile::remove(path);
    ZipWriter writer(path);
    for (const auto &[name, content] : entries)
        writer.add(name, content, store);
    writer.finish();
    return readAll(path);
}

QString refusal(const std::function<void()> &body) {
    try {
        body();
    } catch (const ExchangeError &e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

class ZipFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;
    const ZipReader::Limits small{
        .maxEntries = 10, .maxEntryBytes = 1 << 20, .maxTotalBytes = 3 << 19};
};

TEST_F(ZipFiles, WrittenEntriesReadBackFromPathAndBytes) {
    const QByteArray big(300'000, 'q');
    const QByteArray zip = zipOf(dir, {{"a.csv", "x,y\n1,2\n"}, {"sub/b.bin", big}});
    const QString path = dir.filePath("copy.zip");
    writeFile(path, zip);
    std::vector<ZipReader> readers;
    readers.push_back(ZipReader::open(path, small));
    readers.push_back(ZipReader::fromBytes(zip, small));
    for (ZipReader &reader : readers) {
        EXPECT_EQ(reader.names(), QStringList({"a.csv", "sub/b.bin"}));
        EXPECT_EQ(reader.read(reader.indexOf("a.csv"), 100), "x,y\n1,2\n");
        qsizetype pieces = 0;
        QByteArray joined;
        reader.read(1, 1 << 20, [&](QByteArrayView piece) {
            EXPECT_LE(piece.size(), 64 * 1024);
            joined.append(piece);
            ++pieces;
        });
        EXPECT_EQ(joined, big);
        EXPECT_GT(pieces, 1);
    }
}

TEST_F(ZipFiles, LimitsCountInflatedBytesNotDeclaredSizes) {
    // Zeros deflate to almost nothing: only counting what comes out stops them.
    const QByteArray zip =
        zipOf(dir, {{"one", QByteArray((1 << 20) + 1, '\0')}, {"two", QByteArray(1 << 20, '\0')}});
    EXPECT_LT(zip.size(), 10'000);
    ZipReader reader = ZipReader::fromBytes(zip, small);
    EXPECT_EQ(refusal([&] { reader.read(0, INT64_MAX); }),
              "An entry of the ZIP archive unpacks to more than 1 MiB.");
    EXPECT_EQ(refusal([&] { reader.read(1, 1000); }),
              "An entry of the ZIP archive unpacks to more than 1000 bytes.");

    ZipReader both = ZipReader::fromBytes(
        zipOf(dir, {{"one", QByteArray(1 << 20, '\0')}, {"two", QByteArray(1 << 20, '\0')}}),
        small);
    both.read(0, INT64_MAX);
    EXPECT_EQ(refusal([&] { both.read(1, INT64_MAX); }),
              "The ZIP archive unpacks to more than 1572864 bytes.");
}

TEST_F(ZipFiles, DamagedAndHostileArchivesAreRefused) {
    std::vector<std::pair<QString, QByteArray>> many;
    for (int i = 0; i < 11; ++i)
        many.emplace_back(QStringLiteral("e%1").arg(i), "x");
    QByteArray flipped = zipOf(dir, {{"a.txt", "a plain stored entry"}}, true);
    flipped[flipped.indexOf("plain")] = 'P';
    const QByteArray whole = zipOf(dir, {{"a.txt", QByteArray(5000, 'z')}});

    const struct {
        const char *name;
        QByteArray zip;
        QString error;
    } cases[] = {
        {"too many entries", zipOf(dir, many), "The ZIP archive holds more than 10 entries."},
        {"parent folder", zipOf(dir, {{"../x.csv", "x"}}),
         "The ZIP archive holds an entry whose name leads outside it."},
        {"parent inside", zipOf(dir, {{"a/../../x.csv", "x"}}),
         "The ZIP archive holds an entry whose name leads outside it."},
        {"absolute", zipOf(dir, {{"/etc/x.csv", "x"}}),
         "The ZIP archive holds an entry whose name leads outside it."},
        {"backslash", zipOf(dir, {{"a\\x.csv", "x"}}),
         "The ZIP archive holds an entry whose name leads outside it."},
        {"not a zip", "name,url\n", "The file is not a ZIP archive."},
        {"truncated", whole.left(whole.size() / 2), "The file is not a ZIP archive."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(refusal([&] { ZipReader::fromBytes(c.zip, small); }), c.error) << c.name;

    ZipReader reader = ZipReader::fromBytes(flipped, small);
    EXPECT_EQ(refusal([&] { reader.read(0, 1000); }),
              "An entry of the ZIP archive fails its checksum.");
}

TEST_F(ZipFiles, EncryptedEntriesAreRefused) {
    const QString path = dir.filePath("locked.zip");
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE, &error);
    ASSERT_TRUE(archive);
    static const char content[] = "secret,row\n";
    zip_source_t *source = zip_source_buffer(archive, content, sizeof content - 1, 0);
    const zip_int64_t index = zip_file_add(archive, "a.csv", source, 0);
    ASSERT_GE(index, 0);
    if (zip_file_set_encryption(archive, zip_uint64_t(index), ZIP_EM_AES_256, "pw") != 0) {
        zip_discard(archive);
        GTEST_SKIP() << "this libzip cannot encrypt";
    }
    ASSERT_EQ(zip_close(archive), 0);
    EXPECT_EQ(refusal([&] { ZipReader::open(path, small); }),
              "The ZIP archive is encrypted; export it again without a password.");
}

class AtomicStream : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(scratch()));
        ASSERT_TRUE(QDir().mkpath(out()));
    }
    void TearDown() override { AtomicFile::Stream::failCopyAfterForTesting(std::nullopt); }
    QString scratch() const { return dir.filePath("scratch"); }
    QString out() const { return dir.filePath("out"); }
    QString target() const { return dir.filePath("out/export.zip"); }

    QTemporaryDir dir;
    const QByteArray old = QByteArray("the file as it was\n").repeated(100);
    const QByteArray content = QByteArray("0123456789abcdef").repeated(20'000);
};

TEST_F(AtomicStream, NewFileIsOwnerOnlyAndWhole) {
    {
        AtomicFile::Stream stream(target(), scratch());
        ASSERT_TRUE(stream.open());
        EXPECT_EQ(modeOf(stream.buildPath()), 0600u);
        ASSERT_TRUE(stream.write(content.left(1000)));
        ASSERT_TRUE(stream.write(content.mid(1000)));
        ASSERT_TRUE(stream.commit());
    }
    EXPECT_EQ(readAll(target()), content);
    EXPECT_EQ(modeOf(target()), 0600u);
    EXPECT_TRUE(entriesOf(scratch()).isEmpty());
    EXPECT_EQ(entriesOf(out()), QStringList({"export.zip"}));
}

TEST_F(AtomicStream, FailureHalfWayLeavesTheTargetAsItWas) {
    writeFile(target(), old);
    {
        // Abandoned half-way: whatever failed, the stream is dropped uncommitted.
        AtomicFile::Stream stream(target(), scratch());
        ASSERT_TRUE(stream.open());
        ASSERT_TRUE(stream.write(content.left(content.size() / 2)));
    }
    EXPECT_EQ(readAll(target()), old);
    EXPECT_TRUE(entriesOf(scratch()).isEmpty());
    EXPECT_EQ(entriesOf(out()), QStringList({"export.zip"}));
}

TEST_F(AtomicStream, CopyToAnotherFileSystemFailingHalfWayLeavesNothing) {
    writeFile(target(), old);
    AtomicFile::Stream::failCopyAfterForTesting(content.size() / 2);
    {
        AtomicFile::Stream stream(target(), scratch());
        ASSERT_TRUE(stream.open());
        ASSERT_TRUE(stream.write(content));
        EXPECT_FALSE(stream.commit());
    }
    EXPECT_EQ(readAll(target()), old);
    EXPECT_TRUE(entriesOf(scratch()).isEmpty());
    EXPECT_EQ(entriesOf(out()), QStringList({"export.zip"})) << "no hidden temporary file";

    AtomicFile::Stream::failCopyAfterForTesting(INT64_MAX);
    AtomicFile::Stream stream(target(), scratch());
    ASSERT_TRUE(stream.open());
    ASSERT_TRUE(stream.write(content));
    ASSERT_TRUE(stream.commit());
    EXPECT_EQ(readAll(target()), content);
    EXPECT_EQ(modeOf(target()), 0600u);
    EXPECT_TRUE(entriesOf(scratch()).isEmpty());
    EXPECT_EQ(entriesOf(out()), QStringList({"export.zip"}));
}

TEST_F(AtomicStream, ALibraryWritingByPathIsPlacedOwnerOnly) {
    writeFile(target(), old);
    AtomicFile::Stream stream(target(), scratch());
    ASSERT_TRUE(stream.open());
    {
        ZipWriter writer(stream.buildPath());
        writer.add("a.txt", "hello");
        writer.finish();
    }
    EXPECT_EQ(modeOf(stream.buildPath()), 0600u) << "written with the mode of the file it replaced";
    ASSERT_TRUE(stream.commit());
    EXPECT_EQ(modeOf(target()), 0600u);
    ZipReader reader = ZipReader::open(target(), {});
    EXPECT_EQ(reader.read(0, 100), "hello");
    EXPECT_TRUE(entriesOf(scratch()).isEmpty());
}

} // namespace

} // namespace test_exchange_files
