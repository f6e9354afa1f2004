// Hostile files that once cost gigabytes of memory or filled the disk: each
// is read in a child process with little room to grow, and must be refused
// with its sentence before it costs more than that room.

#include "LimitedChild.h"

#include "backup/BackupArchive.h"
#include "backup/BackupManifest.h"
#include "exchange/ExchangeError.h"
#include "exchange/ForeignImport.h"
#include "exchange/ZipWriter.h"
#include "ffi/api/types/ImportFormat.h"
#include "vcard/VcardError.h"
#include "vcard/VcardParser.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace test_input_limits {
namespace {

using tvmtest::runLimited;

constexpr qint64 kRoom = qint64(384) << 20;

// The sentence an attempt ended with, or "read" when it was not refused.
template <typename Error> QByteArray sentenceOf(const std::function<void()> &attempt) {
    try {
        attempt();
    } catch (const Error &e) {
        return e.message().toUtf8();
    }
    return "read";
}

void expectRefused(const tvmtest::ChildOutcome &outcome, const char *sentence) {
    ::testing::Test::RecordProperty("peakKiB", int(outcome.peakKiB));
    ASSERT_TRUE(outcome.finished) << outcome.failure();
    EXPECT_EQ(QString::fromUtf8(outcome.text).toStdString(), std::string(sentence));
}

// --- CSV exports

struct CsvBomb {
    const char *name;
    std::function<QByteArray()> make;
    const char *sentence;
    ImportFormat format = ImportFormat::chromeCsv;
    qint64 room = kRoom;
};

class CsvBombs : public ::testing::TestWithParam<CsvBomb> {};

TEST_P(CsvBombs, AreRefusedWithinTheirRoom) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("export"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().make());
    file.close();
    const ImportFormat format = GetParam().format;
    expectRefused(runLimited(GetParam().room,
                             [&] {
                                 return sentenceOf<tvmcore::ExchangeError>(
                                     [&] { tvmcore::ForeignImport::read(format, path); });
                             }),
                  GetParam().sentence);
}

// A header of the format's columns and `extra` more, then rows of "a" in
// every column up to `bytes` in all.
QByteArray wideCsv(const QByteArray &columns, int extra, qint64 bytes) {
    QByteArray header = columns;
    for (int i = 0; i < extra; ++i)
        header += ",extra" + QByteArray::number(i);
    const int cells = int(header.count(',')) + 1;
    const QByteArray row = QByteArray("a,").repeated(cells - 1) + "a\n";
    return header + "\n" + row.repeated(int(bytes / row.size()));
}

const QByteArray kChromeColumns = "name,url,username,password,note";

QByteArray zipOf(const std::vector<std::pair<QString, QByteArray>> &entries) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("export.zip"));
    {
        tvmcore::ZipWriter zip(path);
        for (const auto &[name, content] : entries)
            zip.add(name, content);
        zip.finish();
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

constexpr const char *kTooManyValues =
    "Line 2 of the file holds more than 100 values that fit no field; the file cannot be "
    "imported.";
constexpr qint64 kWideRoom = qint64(1) << 30;
// The wide files below are a mebibyte: reading one costs about 100 MB under
// the sanitizers, and each fault they once showed cost more than 250 times
// its input, past this room.
constexpr qint64 kWideFileRoom = qint64(256) << 20;

INSTANTIATE_TEST_SUITE_P(
    Table, CsvBombs,
    ::testing::Values(
        // One megabyte: every row used to be padded to a million columns.
        CsvBomb{"MillionEmptyColumns",
                [] { return QByteArray(1'000'000, ',') + "\n" + QByteArray("a,b\n").repeated(200); },
                "The file cannot be imported: line 1: the header has more than 1,000 columns."},
        CsvBomb{"ThousandOneColumns",
                [] { return QByteArray(1000, ',') + "\nx\n"; },
                "The file cannot be imported: line 1: the header has more than 1,000 columns."},
        // The widest header allowed, and short rows that are no longer padded.
        CsvBomb{"ShortRowsUnderTheWidestHeader",
                [] { return QByteArray(999, ',') + "\n" + QByteArray("x\n").repeated(90'000); },
                "This is not a Chrome passwords export."},
        // Every cell no column takes became a note field of its own: 8 MiB
        // of a thousand columns once took 3.8 GB.
        CsvBomb{"ThousandColumnsOfCells",
                [] { return wideCsv(kChromeColumns, 995, qint64(1) << 20); }, kTooManyValues,
                ImportFormat::chromeCsv, kWideFileRoom},
        // Just under the cap on every row: the whole import's budget (its
        // base of 128 MiB is spent by the 2,600th row) holds.
        CsvBomb{"NinetyNineExtraCellsOnEveryRow",
                [] { return wideCsv(kChromeColumns, 99, qint64(1) << 20); },
                "The file would take too much memory to import; split it into smaller files.",
                ImportFormat::chromeCsv, kWideRoom},
        // 27 KB of ZIP once took 2.36 GB.
        CsvBomb{"DashlaneArchiveOfWideFiles",
                [] {
                    const QByteArray csv = wideCsv("title,username,password,url,note,category,type",
                                                   993, qint64(1) << 20);
                    return zipOf({{QStringLiteral("credentials.csv"), csv},
                                  {QStringLiteral("securenotes.csv"), csv},
                                  {QStringLiteral("payments.csv"), csv},
                                  {QStringLiteral("ids.csv"), csv}});
                },
                kTooManyValues, ImportFormat::dashlaneZip, kWideFileRoom},
        // "fields" cells just under 1 MiB, a field a line, 3 MiB in all:
        // once 656 MB.
        CsvBomb{"BitwardenFieldsCells",
                [] {
                    const QByteArray row =
                        ",,login,A,,\"" + QByteArray("n: v\n").repeated(200'000) + "\",,,,,\n";
                    return "folder,favorite,type,name,notes,fields,reprompt,login_uri,"
                           "login_username,login_password,login_totp\n" +
                           row.repeated(3);
                },
                kTooManyValues, ImportFormat::bitwardenCsv, kWideRoom}),
    [](const auto &info) { return std::string(info.param.name); });

// --- contact files

struct VcardBomb {
    const char *name;
    std::function<QByteArray()> make;
    const char *sentence;
};

class VcardBombs : public ::testing::TestWithParam<VcardBomb> {};

TEST_P(VcardBombs, AreRefusedWithinTheirRoom) {
    const QByteArray text = GetParam().make();
    ASSERT_LE(text.size(), tvmcore::VcardParser::kMaxFileBytes);
    expectRefused(runLimited(qint64(1) << 30,
                             [&] {
                                 return sentenceOf<tvmcore::VcardError>(
                                     [&] { tvmcore::VcardParser::parse(text); });
                             }),
                  GetParam().sentence);
}

QByteArray cardOf(const QByteArray &properties) {
    return "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:A\r\n" + properties + "END:VCARD\r\n";
}

INSTANTIATE_TEST_SUITE_P(
    Table, VcardBombs,
    ::testing::Values(
        // 64 MiB of cards of 990 tiny extensions each: once 7 GB and 100 s.
        VcardBomb{"ManyTinyProperties",
                  [] {
                      const QByteArray card = cardOf(QByteArray("X-A:1\r\n").repeated(990));
                      return card.repeated(int(tvmcore::VcardParser::kMaxFileBytes / card.size()));
                  },
                  "The contact file would take too much memory to read; split it into smaller "
                  "files."},
        // 60 MB of empty categories: every comma an item of a list, once
        // 1.9 GB against a budget of 760 MiB.
        VcardBomb{"EmptyListItems",
                  [] {
                      const QByteArray line = "CATEGORIES:" + QByteArray(1'000'000, ',') + "\r\n";
                      return cardOf(line.repeated(60));
                  },
                  "The contact file would take too much memory to read; split it into smaller "
                  "files."},
        VcardBomb{"ValueAboveOneMebibyte",
                  [] { return cardOf("NOTE:" + QByteArray(1 << 20, 'n') + "\r\n"); },
                  "Line 4 of the contact file is longer than 1 MiB."}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(VcardBudget, ARealContactFileIsFarBelowIt) {
    const QByteArray card = cardOf("N:Doe;John;;;\r\nTEL;TYPE=cell:+1 555 123 4567\r\n"
                                   "EMAIL;TYPE=work:john.doe@example.com\r\n"
                                   "ADR;TYPE=home:;;1 Main Street;Springfield;;12345;USA\r\n");
    const QByteArray file = card.repeated(int(tvmcore::VcardParser::kMaxCards));
    EXPECT_EQ(tvmcore::VcardParser::parse(file).size(), tvmcore::VcardParser::kMaxCards);
}

// --- account archives

struct ArchiveBomb {
    const char *name;
    qint64 claimed;  // the database's size in the manifest (-1: its real size)
    qint64 real;     // the database entry's bytes, all zero
    qint64 freeDisk; // what the disk has free
    const char *sentence;
};

class ArchiveBombs : public ::testing::TestWithParam<ArchiveBomb> {
protected:
    void TearDown() override { tvmcore::BackupArchive::setFreeSpaceForTesting({}); }
};

QString sha256Of(const QByteArray &bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// An archive of a header and a database of zeros under a manifest.
QString archiveOf(const QString &folder, const ArchiveBomb &bomb) {
    QFile seed(QStringLiteral(TVM_SOURCE_DIR "/fuzz/corpus/backup_manifest/manifest.json"));
    if (!seed.open(QIODevice::ReadOnly))
        return {};
    QJsonObject manifest = QJsonDocument::fromJson(seed.readAll()).object();
    const QByteArray header = "{}";
    const QByteArray database(bomb.real, '\0');
    manifest["entries"] = QJsonArray{
        QJsonObject{{"name", tvmcore::BackupManifest::kHeaderEntry},
                    {"size", qint64(header.size())},
                    {"sha256", sha256Of(header)}},
        QJsonObject{{"name", tvmcore::BackupManifest::kDatabaseEntry},
                    {"size", bomb.claimed < 0 ? bomb.real : bomb.claimed},
                    {"sha256", sha256Of(database)}}};
    const QString path = folder + QStringLiteral("/bomb.tvmbackup");
    tvmcore::ZipWriter zip(path);
    zip.add(QLatin1String(tvmcore::BackupManifest::kFileName), QJsonDocument(manifest).toJson());
    zip.add(QLatin1String(tvmcore::BackupManifest::kHeaderEntry), header);
    zip.add(QLatin1String(tvmcore::BackupManifest::kDatabaseEntry), database);
    zip.finish();
    return path;
}

TEST_P(ArchiveBombs, StopBeforeTheBound) {
    QTemporaryDir folder;
    const QString archive = archiveOf(folder.path(), GetParam());
    ASSERT_FALSE(archive.isEmpty());
    const qint64 freeDisk = GetParam().freeDisk;
    tvmcore::BackupArchive::setFreeSpaceForTesting([freeDisk](const QString &) { return freeDisk; });
    const QString database = folder.filePath(QStringLiteral("unpacked.db"));
    const qint64 diskRoom = qint64(32) << 20;
    expectRefused(runLimited(
                      kRoom,
                      [&] {
                          return sentenceOf<tvmcore::ExchangeError>([&] {
                              tvmcore::BackupArchive::open(archive, database, RestoreOptions{});
                          });
                      },
                      diskRoom),
                  GetParam().sentence);
    EXPECT_LE(QFileInfo(database).size(), qint64(1) << 20);
}

constexpr qint64 kMiB = qint64(1) << 20;

INSTANTIATE_TEST_SUITE_P(
    Table, ArchiveBombs,
    ::testing::Values(
        // A database that deflates a hundredfold, larger than the disk's room.
        ArchiveBomb{"PastTheFreeSpace", -1, 160 * kMiB, 128 * kMiB,
                    "There is not enough free disk space to unpack the archive."},
        ArchiveBomb{"PastTheLargestDatabase", qint64(5) << 30, kMiB, qint64(1) << 50,
                    "The archive's database is larger than 4 GiB; it cannot be unpacked."},
        // A manifest that claims less than the entry holds: cut at the first byte past.
        ArchiveBomb{"LyingSize", kMiB / 2, 160 * kMiB, qint64(1) << 50,
                    "An entry of the ZIP archive unpacks to more than 524289 bytes."}),
    [](const auto &info) { return std::string(info.param.name); });

// Parameters and their values are counted before they are split or kept:
// one costs a record in the line and in the card, far more than its bytes.
INSTANTIATE_TEST_SUITE_P(
    Parameters, VcardBombs,
    ::testing::Values(
        // One parameter of 500,000 values: once read, and the import refused
        // it only after 1.43 GB.
        VcardBomb{
            "HalfAMillionValuesOfOneParameter",
            [] { return cardOf("X-A;TYPE=" + QByteArray("a,").repeated(499'999) + "a:v\r\n"); },
            "Line 4 of the contact file has a parameter of more than 64 values."},
        VcardBomb{"SixtyThousandParametersOnOneLine",
                  [] { return cardOf("X-A" + QByteArray(";A=1").repeated(60'000) + ":v\r\n"); },
                  "Line 4 of the contact file has more than 64 parameters."},
        // 63 cards of 60,160 parameters, 64 a line: once read whole, at 1.4
        // times the file's budget.
        VcardBomb{"SixtyThousandParametersInEachOfSixtyThreeCards",
                  [] {
                      const QByteArray line = "X-A" + QByteArray(";A=1").repeated(64) + ":v\r\n";
                      return cardOf(line.repeated(940)).repeated(63);
                  },
                  "The contact file would take too much memory to read; split it into smaller "
                  "files."}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace test_input_limits
