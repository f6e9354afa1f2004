// Where the core library's data folder is, and its one move out of the
// Documents folder, in a temporary home with its own XDG folders.
#include "model/DataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sys/stat.h>

#include "TestEntries.h"

namespace tst_data_folder {

namespace {

bool writeFile(const QString &path, const QByteArray &bytes) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

int mode(const QString &path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A folder as an earlier version left it: owner-only, with an account's
// file deeper inside.
void makeDataFolder(const QString &root, const QByteArray &marker) {
    QVERIFY(writeFile(root + "/accounts/one/header", marker));
    QVERIFY(
        QFile::setPermissions(root + "/accounts/one/header", QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY(QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

// Everything in a folder whose name starts with a dot: what a failed copy
// could leave behind.
QStringList hiddenEntries(const QString &folder) {
    return QDir(folder)
        .entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot)
        .filter(QRegularExpression(QStringLiteral("^\\.")));
}

} // namespace

class DataFolderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        _home = std::make_unique<QTemporaryDir>();
        QVERIFY(_home->isValid());
        for (int i = 0; i < 3; ++i)
            _saved[i] = qgetenv(kVariables[i]);
        qputenv("HOME", QFile::encodeName(_home->path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(_home->path() + "/.config"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()));
    }

    void cleanup() {
        for (int i = 0; i < 3; ++i) {
            if (_saved[i].isNull())
                qunsetenv(kVariables[i]);
            else
                qputenv(kVariables[i], _saved[i]);
        }
        _home.reset();
    }

    void locationsFollowTheXdgFolders() {
        QCOMPARE(DataFolder::location(), dataHome() + "/tolven-marrisca");
        QCOMPARE(DataFolder::earlierLocation(), _home->path() + "/Documents/Tolven Marrisca");
        qunsetenv("XDG_DATA_HOME");
        QCOMPARE(DataFolder::location(), _home->path() + "/.local/share/tolven-marrisca");
    }

    void prepare_data() {
        QTest::addColumn<bool>("earlier");
        QTest::addColumn<bool>("current");
        // XDG_DATA_HOME is a file, so nothing can be created in it.
        QTest::addColumn<bool>("blocked");
        QTest::addColumn<bool>("usesEarlier");
        // What the folder in use holds afterwards; empty: nothing yet.
        QTest::addColumn<QByteArray>("holds");
        QTest::addColumn<bool>("earlierLeft");
        QTest::addColumn<QtMsgType>("logLevel");
        QTest::addColumn<QString>("logLine");

        QTest::newRow("nothing there")
            << false << false << false << false << QByteArray() << false << QtDebugMsg << QString();
        QTest::newRow("earlier only: moved")
            << true << false << false << false << QByteArray("earlier") << false << QtInfoMsg
            << "moved from the Documents folder";
        QTest::newRow("current only") << false << true << false << false << QByteArray("current")
                                      << false << QtDebugMsg << QString();
        QTest::newRow("both: current wins, earlier left alone")
            << true << true << false << false << QByteArray("current") << true << QtInfoMsg
            << "left as it is";
        QTest::newRow("failing move: earlier stays in use")
            << true << false << true << true << QByteArray("earlier") << true << QtWarningMsg
            << "could not be moved";
    }

    void prepare() {
        QFETCH(bool, earlier);
        QFETCH(bool, current);
        QFETCH(bool, blocked);
        QFETCH(bool, usesEarlier);
        QFETCH(QByteArray, holds);
        QFETCH(bool, earlierLeft);
        QFETCH(QtMsgType, logLevel);
        QFETCH(QString, logLine);

        const QString earlierPath = DataFolder::earlierLocation();
        const QString currentPath = DataFolder::location();
        if (earlier)
            makeDataFolder(earlierPath, "earlier");
        if (current)
            makeDataFolder(currentPath, "current");
        if (blocked)
            QVERIFY(writeFile(dataHome(), "a file in the way"));
        if (!logLine.isEmpty())
            QTest::ignoreMessage(logLevel, QRegularExpression(QRegularExpression::escape(logLine)));

        const QString used = DataFolder::prepare();

        QCOMPARE(used, usesEarlier ? earlierPath : currentPath);
        QCOMPARE(readFile(used + "/accounts/one/header"), holds);
        QCOMPARE(QFileInfo::exists(earlierPath), earlierLeft);
        if (earlierLeft)
            QCOMPARE(readFile(earlierPath + "/accounts/one/header"), QByteArray("earlier"));
        if (!holds.isEmpty()) {
            QCOMPARE(mode(used), 0700);
            QCOMPARE(mode(used + "/accounts/one/header"), 0600);
        }
        if (!blocked)
            QCOMPARE(hiddenEntries(dataHome()), QStringList());
    }

    // What happens when the rename crosses file systems: the copy lands
    // whole, with its permissions and links, and the earlier folder goes.
    void moveByCopyKeepsEverything() {
        const QString from = _home->path() + "/from";
        const QString to = dataHome() + "/tolven-marrisca";
        makeDataFolder(from, "earlier");
        QVERIFY(writeFile(from + "/logs/app.log", "lines"));
        QVERIFY(QFile::link("accounts/one/header", from + "/link"));

        QVERIFY(DataFolder::moveByCopy(from, to));

        QVERIFY(!QFileInfo::exists(from));
        QCOMPARE(readFile(to + "/accounts/one/header"), QByteArray("earlier"));
        QCOMPARE(readFile(to + "/logs/app.log"), QByteArray("lines"));
        QCOMPARE(QFileInfo(to + "/link").symLinkTarget(), to + "/accounts/one/header");
        QCOMPARE(mode(to), 0700);
        QCOMPARE(mode(to + "/accounts/one/header"), 0600);
        QCOMPARE(hiddenEntries(dataHome()), QStringList());
    }

    // A copy that fails halfway leaves nothing at the target and no staging
    // folder, and the earlier folder as it was.
    void moveByCopyFailsWhole() {
        const QString from = _home->path() + "/from";
        const QString to = dataHome() + "/tolven-marrisca";
        makeDataFolder(from, "earlier");
        // A pipe cannot be copied.
        QCOMPARE(::mkfifo(QFile::encodeName(from + "/pipe").constData(), 0600), 0);

        QVERIFY(!DataFolder::moveByCopy(from, to));

        QVERIFY(!QFileInfo::exists(to));
        QCOMPARE(hiddenEntries(dataHome()), QStringList());
        QCOMPARE(readFile(from + "/accounts/one/header"), QByteArray("earlier"));
        QVERIFY(QFileInfo(from + "/pipe").exists());
        // A target that is there already is never replaced.
        makeDataFolder(to, "current");
        QVERIFY(!DataFolder::moveByCopy(from, to));
        QCOMPARE(readFile(to + "/accounts/one/header"), QByteArray("current"));
    }

private:
    QString dataHome() const { return _home->path() + "/.local/share"; }

    static constexpr const char *kVariables[3] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"};

    std::unique_ptr<QTemporaryDir> _home;
    QByteArray _saved[3];
};

TVM_TEST_MAIN(DataFolderTest)

} // namespace tst_data_folder
#include "tst_data_folder.moc"
