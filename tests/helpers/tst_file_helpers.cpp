// Byte sizes, file names made from labels, local files for file secrets, and
// exports written through the save dialog.
#include "fakes/FakeFileDialogs.h"

#include "helpers/FileSecret.h"
#include "helpers/FileStorage.h"
#include "helpers/FileStorageError.h"
#include "helpers/FormatBytes.h"
#include "helpers/NotRegularFile.h"
#include "helpers/RegularFile.h"
#include "helpers/SuggestedFileName.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sys/stat.h>

#include "TestEntries.h"

namespace tst_file_helpers {

namespace {

// The value keeps its default when the task throws, so a test that expects success should look at
// failure before it trusts value.
template <typename T> struct Outcome {
    bool done = false;
    T value{};
    QString failure;
};

// Owns the task and a share of the outcome, since the coroutine may finish long after the caller's
// statement has ended. done comes last, as the tests wait for it.
template <typename T>
QCoro::Task<void> collect(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> outcome) {
    try {
        outcome->value = co_await task;
    } catch (const std::exception &e) {
        outcome->failure = QString::fromUtf8(e.what());
    }
    outcome->done = true;
}

// False when the file cannot be opened or fewer bytes were taken than given, so a broken set-up
// shows in the test's first lines.
bool writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class FileHelpersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Units step by 1000, with one decimal below ten and none from ten on, and a decimal of zero
    // is dropped.
    void formatBytes_data() {
        QTest::addColumn<quint64>("count");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");

        const QString en = QStringLiteral("en_US");
        QTest::newRow("zero") << quint64(0) << en << QStringLiteral("0 bytes");
        QTest::newRow("999") << quint64(999) << en << QStringLiteral("999 bytes");
        QTest::newRow("1000") << quint64(1000) << en << QStringLiteral("1 kB");
        QTest::newRow("1500") << quint64(1500) << en << QStringLiteral("1.5 kB");
        // 9.94 rounds to 9.9 and keeps its decimal. The next row's 9.96 would round to 10.0, so it
        // is written as a number from ten on, without one.
        QTest::newRow("9940") << quint64(9940) << en << QStringLiteral("9.9 kB");
        QTest::newRow("9960 rounds up to ten") << quint64(9960) << en << QStringLiteral("10 kB");
        QTest::newRow("12345") << quint64(12345) << en << QStringLiteral("12 kB");
        QTest::newRow("999499") << quint64(999499) << en << QStringLiteral("999 kB");
        // 999.5 kB would round to 1000 kB, so the unit must be chosen after rounding; 999499 is
        // the last count that stays in kB.
        QTest::newRow("999500 is the next unit") << quint64(999500) << en << QStringLiteral("1 MB");
        QTest::newRow("1.5 million") << quint64(1500000) << en << QStringLiteral("1.5 MB");
        // The first factor is a quint64, so the product is computed in 64 bits; 3000000000 does
        // not fit into an int.
        QTest::newRow("GB") << quint64(3) * 1000 * 1000 * 1000 << en << QStringLiteral("3 GB");
        // 1.25 TB lies exactly between two decimals and goes up.
        QTest::newRow("TB") << quint64(1250) * 1000 * 1000 * 1000 << en << QStringLiteral("1.3 TB");
        QTest::newRow("PB") << quint64(1000) * 1000 * 1000 * 1000 * 1000 << en
                            << QStringLiteral("1 PB");
        // 2^64 - 1 bytes are about 18.4 EB, so no larger unit is needed and the scaling must not
        // overflow.
        QTest::newRow("largest count")
            << std::numeric_limits<quint64>::max() << en << QStringLiteral("18 EB");
        QTest::newRow("German decimal mark")
            << quint64(1500000) << QStringLiteral("de_DE") << QStringLiteral("1,5 MB");
    }
    void formatBytes() {
        QFETCH(quint64, count);
        QFETCH(QString, locale);
        QFETCH(QString, text);
        // The leading :: reaches the function under test, which this slot of the same name would
        // otherwise hide.
        QCOMPARE(::formatBytes(count, QLocale(locale)), text);
    }

    void suggestedFileName_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("name");

        QTest::newRow("plain") << "Contacts"
                               << "vcf"
                               << "Contacts.vcf";
        QTest::newRow("unicode kept") << "Bank – Ünïcödé 🔑"
                                      << "txt"
                                      << "Bank – Ünïcödé 🔑.txt";
        QTest::newRow("separators") << "a/b\\c"
                                    << ""
                                    << "a_b_c";
        // The slashes become underscores, giving .._.._etc_passwd, and then the leading dots go.
        // The dots in the middle are harmless once no separator is left.
        QTest::newRow("climbing out") << "../../etc/passwd"
                                      << ""
                                      << "_.._etc_passwd";
        QTest::newRow("control characters") << "line\nbreak\ttab\x7f"
                                            << ""
                                            << "line_break_tab_";
        // Seven forbidden characters in a row leave a single underscore.
        QTest::newRow("Windows characters") << "what?<>|*:\"now"
                                            << ""
                                            << "what_now";
        // Windows reserves such names with or without an extension, so the underscore goes in
        // front; changing the extension would not help.
        QTest::newRow("device name") << "CON"
                                     << "txt"
                                     << "_CON.txt";
        // The part before the dot decides, whatever its case, even when the dot comes from the
        // label and not from the extension.
        QTest::newRow("device name any case and extension") << "lpt1.backup"
                                                            << ""
                                                            << "_lpt1.backup";
        QTest::newRow("device name in the extension is fine") << "notes"
                                                              << "aux"
                                                              << "notes.aux";
        QTest::newRow("empty") << ""
                               << "vcf"
                               << "untitled.vcf";
        // Dots and spaces are trimmed at both ends, which leaves nothing here, so the name falls
        // back as for an empty label.
        QTest::newRow("only dots and spaces") << "  ...  "
                                              << ""
                                              << "untitled";
        QTest::newRow("trailing dot and space") << "name. "
                                                << "pdf"
                                                << "name.pdf";
        QTest::newRow("hidden file") << ".profile"
                                     << ""
                                     << "profile";
        // The extension goes through the same steps as the label: ../x becomes .._x and, without
        // its leading dots, _x.
        QTest::newRow("extension cleaned") << "report"
                                           << "../x"
                                           << "report._x";
        // The limit counts UTF-8 bytes: .vcf takes 4 of the 255, and the remaining 251 hold 125
        // characters of two bytes each, 254 bytes in all.
        QTest::newRow("long, two-byte characters")
            << QString(300, QChar(0xe9)) << "vcf" << QString(125, QChar(0xe9)) + ".vcf";
        // Each key sign takes four bytes, so 63 of them make 252 and one more would make 256. The
        // cut has to fall between whole characters, never inside a surrogate pair.
        QTest::newRow("long, surrogate pairs")
            << QStringLiteral("🔑").repeated(100) << "" << QStringLiteral("🔑").repeated(63);
    }
    void suggestedFileName() {
        QFETCH(QString, label);
        QFETCH(QString, extension);
        QFETCH(QString, name);
        const QString made = ::suggestedFileName(label, extension);
        QCOMPARE(made, name);
        // Counted in bytes, not in QChars, because common file systems limit a name to 255 bytes.
        QVERIFY(made.toUtf8().size() <= 255);
    }

    // The rows hold names of cases and not paths, since the paths lie in a folder that the test
    // itself creates for each row.
    void onlyRegularFilesBecomeFileSecrets_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("pipe") << "pipe";
        QTest::newRow("link to a pipe") << "link to pipe";
        QTest::newRow("directory") << "directory";
        QTest::newRow("device") << "device";
        QTest::newRow("missing") << "missing";
        QTest::newRow("dangling link") << "dangling link";
        QTest::newRow("empty path") << "empty";
    }
    void onlyRegularFilesBecomeFileSecrets() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString pipe = dir.filePath(QStringLiteral("pipe"));
        // Opening a pipe for reading blocks until someone writes to it, so a check that opened the
        // file first would hang here instead of throwing.
        QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        // Both link cases share this path; the link is made further down, for those two rows
        // alone, with a target that fits the row.
        const QString link = dir.filePath(QStringLiteral("link"));
        const QHash<QString, QString> paths = {
            {QStringLiteral("pipe"), pipe},
            {QStringLiteral("link to pipe"), link},
            {QStringLiteral("directory"), dir.path()},
            {QStringLiteral("device"), QStringLiteral("/dev/null")},
            {QStringLiteral("missing"), dir.filePath(QStringLiteral("missing"))},
            {QStringLiteral("dangling link"), link},
            {QStringLiteral("empty"), QString()},
        };
        if (kind == QLatin1String("link to pipe"))
            QVERIFY(QFile::link(pipe, link));
        if (kind == QLatin1String("dangling link"))
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone")), link));
        QVERIFY_THROWS_EXCEPTION(NotRegularFile, resolveRegularFile(paths.value(kind)));
    }

    // The path stays as the user gave it, while the name comes from the link's target, so a secret
    // made from a shortcut is called report.pdf.
    void linkedFileKeepsTheGivenPath() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString target = dir.filePath(QStringLiteral("report.pdf"));
        QVERIFY(writeFile(target, "%PDF"));
        const QString link = dir.filePath(QStringLiteral("shortcut"));
        QVERIFY(QFile::link(target, link));
        const RegularFile file = resolveRegularFile(link);
        QCOMPARE(file.path, link);
        QCOMPARE(file.name, QStringLiteral("report.pdf"));
        // The expected path is made canonical too, because the temporary folder may itself be
        // reached through a link.
        QCOMPARE(file.resolvedPath, QFileInfo(target).canonicalFilePath());
    }

    // Each link points at the other, so resolving never reaches a file. Unlike the dangling link
    // above, this is reported as a failure of the file system.
    void linkLoopIsAFileSystemError() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString a = dir.filePath(QStringLiteral("a"));
        const QString b = dir.filePath(QStringLiteral("b"));
        QVERIFY(QFile::link(b, a));
        QVERIFY(QFile::link(a, b));
        QVERIFY_THROWS_EXCEPTION(FileStorageError, resolveRegularFile(a));
    }

    // Giving the original the fresh user data and comparing the whole secrets shows that the copy
    // differs in nothing else.
    void fileSecretTakesNewUserData() {
        Secret_File file{QStringLiteral("report.pdf"),
                         QStringLiteral("application/pdf"),
                         QByteArray(32, '\x5a'),
                         2048,
                         QStringLiteral("/tmp/report.pdf"),
                         UserData{{}, QStringLiteral("old"), {}}};
        const UserData fresh{{}, QStringLiteral("new comment"), {}};
        const Secret copied = copyFileSecret(Secret(file), fresh);
        file.userData = fresh;
        QVERIFY(copied == Secret(file));

        // A note has no file to copy, so the call throws instead of returning it unchanged.
        const Secret note = Secret_Note{QStringLiteral("text"), {}};
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, copyFileSecret(note, fresh));
    }

    void exportWritesTheChosenFile() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("Contacts.vcf"));
        // The older text has 15 bytes and the export 11, so a file that was overwritten without
        // being truncated would keep four stray bytes and fail the comparison.
        QVERIFY(writeFile(path, "an older export"));
        FakeFileDialogs dialogs;
        // The answers are used up in this order: the first export meets the cancel, the second
        // gets the path.
        dialogs.answerCancel();
        dialogs.answer(path);

        auto cancelled = std::make_shared<Outcome<bool>>();
        collect(exportBuffer(dialogs, nullptr, "BEGIN:VCARD", QStringLiteral("Contacts.vcf")),
                cancelled);
        QTRY_VERIFY(cancelled->done);
        // Cancelling is an ordinary result, reported as false, and not an exception.
        QCOMPARE(cancelled->value, false);

        auto saved = std::make_shared<Outcome<bool>>();
        collect(exportBuffer(dialogs, nullptr, "BEGIN:VCARD", QStringLiteral("Contacts.vcf")),
                saved);
        QTRY_VERIFY(saved->done);
        QCOMPARE(saved->failure, QString());
        QCOMPARE(saved->value, true);
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray("BEGIN:VCARD"));
        // The cancelled dialog was asked for as well, hence two requests.
        QCOMPARE(dialogs.requests().size(), std::size_t(2));
        QCOMPARE(dialogs.requests().back().suggestedName, QStringLiteral("Contacts.vcf"));
        QVERIFY(dialogs.allAnswered());
    }

    // The parent folder does not exist. The export must report that in a message fit for the user,
    // and must neither create the folder nor leave a temporary file.
    void exportToAnUnwritablePlaceFailsClearly() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        FakeFileDialogs dialogs;
        dialogs.answer(dir.filePath(QStringLiteral("no such folder/Contacts.vcf")));
        auto outcome = std::make_shared<Outcome<bool>>();
        collect(exportBuffer(dialogs, nullptr, "BEGIN:VCARD", QStringLiteral("Contacts.vcf")),
                outcome);
        QTRY_VERIFY(outcome->done);
        QVERIFY2(outcome->failure.startsWith(QStringLiteral("The file could not be saved: ")),
                 qPrintable(outcome->failure));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
    }
};

TVM_TEST_MAIN(FileHelpersTest)

} // namespace tst_file_helpers
#include "tst_file_helpers.moc"
