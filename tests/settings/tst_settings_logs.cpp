// The application-log and audit-log pages: the real core library's log and
// audit trail in a signed-in window, and log files and failing log calls
// made for the occasion.

#include "RingEdges.h"
#include "SettingsWindow.h"

#include "fakes/FakeCoreApplication.h"

#include "fakes/UrlCatcher.h"
#include "ffi/CoreLibError.h"
#include "ffi/api/application/CoreApplication.h"
#include "helpers/FormatBytes.h"
#include "l10n/AppLocalizations.h"
#include "model/AppModel.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "settings/logs/AppLogs.h"
#include "settings/logs/AuditLogList.h"
#include "settings/logs/AuditLogRecord.h"
#include "settings/logs/AuditLogs.h"
#include "settings/logs/LogFileStream.h"
#include "settings/logs/LogFileView.h"
#include "settings/logs/LogRowDelegate.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "TestEntries.h"

namespace tst_settings_logs {

using tvmtest::byKey;
using tvmtest::finish;
using tvmtest::SettingsWindow;

namespace {


// The application object with log calls that answer what the test says.
class ScriptedApplication : public FakeCoreApplication {
public:
    // What logStatus answers while no failure is set. The deletion test changes it after the first
    // load, so the next read brings visibly different numbers.
    AppLogStatus status;
    // While set, logStatus gives a future that has already failed with a CoreLibError of this
    // text, and status is left out of it.
    std::optional<QString> statusFailure;
    // The same switch for deleteLogs. Empty means the call goes on to the fake base class.
    std::optional<QString> deleteFailure;
    // The two counters tell a page that asked again from one that merely kept its old answer.
    int statusCalls = 0;
    int deleteCalls = 0;

    QFuture<AppLogStatus> logStatus() override {
        // Counted before the failure check, so a failing call counts as well.
        ++statusCalls;
        if (statusFailure)
            return QtFuture::makeExceptionalFuture<AppLogStatus>(
                std::make_exception_ptr(CoreLibError(*statusFailure)));
        return ready(status);
    }
    QFuture<void> deleteLogs() override {
        ++deleteCalls;
        if (deleteFailure)
            return QtFuture::makeExceptionalFuture(
                std::make_exception_ptr(CoreLibError(*deleteFailure)));
        // The base class supplies the finished answer; the override adds just the count and the
        // failure.
        return FakeCoreApplication::deleteLogs();
    }
};

// Builds one JSON log line without a line break, so callers add their own ending. The fields text
// goes in unquoted and must itself be a JSON object. Both values are filled in by a single arg
// call, so a percent marker inside the fields is not replaced a second time.
QString logLine(const QString &level, const QString &fields) {
    return QStringLiteral(R"({"timestamp":"2024-03-05T14:07:09Z","level":"%1","target":"tvm::test","fields":%2})")
        .arg(level, fields);
}

// The rows of a stream as "LEVEL|message|details", or "raw|text".
QStringList rowsOf(const LogFileStream &stream) {
    QStringList rows;
    for (int row = 0; row < stream.rowCount(); ++row) {
        // A raw record has just its text. For the others a missing message becomes "-", which
        // keeps it apart from an empty one, and the details part is empty when there are no
        // further fields.
        const LogRecord &record = stream.record(row);
        if (record.isRaw)
            rows << QStringLiteral("raw|") + record.raw;
        else
            rows << record.level + u'|' + record.message().value_or(QStringLiteral("-")) + u'|' +
                        record.fieldsAsString();
    }
    return rows;
}

} // namespace

// One signed-in window serves the whole run. Tests that use goTo read the core library's real log
// and audit trail, which grow from test to test, so they look for rows relative to each other and
// not for exact totals. Tests that need a chosen answer or failure put a page over
// ScriptedApplication, or a bare LogFileView, into a host widget inside the same window.
class SettingsLogsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<SettingsWindow> _app;
    // Taken from _app in initTestCase and not deleted here. This pointer and _model must not be
    // used once cleanupTestCase has dropped _app.
    TolvenMarrisca *_window = nullptr;
    AppModel *_model = nullptr;
    // The settings window gets its address. Members are destroyed in reverse order, which would
    // take this one before _app, so cleanupTestCase resets _app first.
    UrlCatcher _urls;
    // Removed with its contents when the test object goes. Tests reuse names in it, which works
    // because writeFile truncates.
    QTemporaryDir _files;

    // Dereferences without a check, so it needs the signed-in account that initTestCase sets up.
    User &user() { return *_model->user(); }
    void goTo(const QString &location) { _app->goTo(location); }
    QWidget *find(const QString &key) { return _app->find(key); }
    QString toastText() { return _app->toastText(); }
    static QString bannerText() { return SettingsWindow::bannerText(); }
    // Gives back the full path, or an empty string when the file can't be opened or written. The
    // QFile closes as the function returns, so the content is flushed before the caller hands the
    // path to a reader.
    QString writeFile(const QString &name, const QByteArray &content) {
        const QString path = _files.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) < 0)
            return {};
        return path;
    }
    // An application-log page over the scripted application, in the window.
    AppLogs *appLogsOver(std::shared_ptr<ScriptedApplication> app, QWidget &host) {
        // The host has no layout, so host and page are both given the size by hand. The page is a
        // child of the host and is deleted with it when the test function returns. Showing the
        // host matters because the tests click buttons and ask which widgets are visible.
        host.resize(800, 500);
        auto *page = new AppLogs(app, &host);
        page->resize(800, 500);
        host.show();
        return page;
    }

private slots:
    void initTestCase() {
        _app = std::make_unique<SettingsWindow>(QStringLiteral("Alice"),
                                                QStringList{QStringLiteral("file")}, &_urls);
        _model = _app->model;
        _window = _app->window;
    }
    void cleanupTestCase() { _app.reset(); }
    // Qt Test runs this before each test function and before each data row. Several tests compare
    // the toast, the banner or the caught addresses with nothing, so what an earlier row left
    // behind has to go first.
    void init() {
        SettingsWindow::clearMessages();
        _urls.opened.clear();
    }

    // Lines appended to the core library's own log show newest first, each
    // as its shape allows; the page names the file and counts the files.
    void theAppLogShowsTheCoreLibrarysLog() {
        // The application is passed as a parameter and not captured. A coroutine copies its
        // parameters into its own frame, while captures live in the lambda object, which is a
        // temporary here and could be gone before the coroutine resumes.
        const AppLogStatus status = finish(
            [](std::shared_ptr<CoreApplication> app) -> QCoro::Task<AppLogStatus> {
                AppLogStatus answer = co_await app->logStatus();
                co_return answer;
            }(_model->app()));
        // Opening for append creates a missing file, so the check comes first: the lines must go
        // into the log the library already keeps.
        QVERIFY(QFileInfo::exists(status.logFile));
        {
            // The inner scope closes the file, and so flushes the four lines, before the page is
            // visited.
            QFile log(status.logFile);
            QVERIFY(log.open(QIODevice::Append));
            // The message stands between two other fields on purpose. The row expected below is
            // "INFO|ordered|a=1, b=2": the message is taken out and the rest keep their order.
            log.write(logLine("INFO", R"({"a":1,"message":"ordered","b":2})").toUtf8() + '\n');
            log.write(logLine("NOTICE", R"({"message":"odd level"})").toUtf8() + '\n');
            log.write("this is not JSON\n");
            log.write(logLine("WARN", R"({"message":"only a message"})").toUtf8() + '\n');
        }
        goTo(QStringLiteral("/settings/logs/app"));
        auto *page = qobject_cast<AppLogs *>(find(QStringLiteral("AppLogs")));
        QVERIFY(page);
        // The file view is there only after the status has been answered, so it is waited for and
        // not read at once.
        QTRY_VERIFY(page->fileView());
        QCOMPARE(byKey<QLabel>(page, QStringLiteral("app-logs:file"))->text(),
                 QFileInfo(status.logFile).fileName());
        const QString detail = byKey<QLabel>(page, QStringLiteral("app-logs:detail"))->text();
        QVERIFY2(detail.contains(QStringLiteral(" file(s) ")), qPrintable(detail));
        LogFileStream *stream = page->fileView()->stream();
        // Rows are compared only after the whole file is read; a half-read stream could lack some
        // of them.
        QTRY_VERIFY(stream->isFinished());
        QVERIFY(!stream->error());
        const QStringList rows = rowsOf(*stream);
        // indexOf gives -1 for a row that is not there, which the chain of comparisons below
        // relies on.
        const auto at = [&rows](const QString &row) { return rows.indexOf(row); };
        const qsizetype onlyMessage = at(QStringLiteral("WARN|only a message|"));
        const qsizetype raw = at(QStringLiteral("raw|this is not JSON"));
        const qsizetype oddLevel = at(QStringLiteral("NOTICE|odd level|"));
        const qsizetype ordered = at(QStringLiteral("INFO|ordered|a=1, b=2"));
        // The lines were appended as ordered, odd level, raw, only a message, so newest first
        // turns that round. The chain also proves that each row exists: the first index is at
        // least 0 and each later one is larger, so a -1 breaks it. Rows in between are allowed,
        // because the library may log at the same time.
        QVERIFY2(onlyMessage >= 0 && onlyMessage < raw && raw < oddLevel && oddLevel < ordered,
                 qPrintable(rows.mid(0, 8).join(u'\n')));
        // The message alone does not count as a custom field.
        QVERIFY(!stream->record(int(onlyMessage)).hasCustomFields());
        // The core library's own lines from the sign-up are there too.
        QVERIFY(rows.size() > 4);
    }

    // Unknown levels share the information look, in both themes.
    void levelsHaveTheirLooks_data() {
        // Each row gives a level and a theme with the glyph and the colour expected for them, the
        // colour written as alpha, red, green, blue.
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<uint>("glyph");
        QTest::addColumn<uint>("color");
        QTest::newRow("warn, dark") << "WARN" << true << 0xE002u << 0xFFFFAD33u;
        QTest::newRow("warn, light") << "WARN" << false << 0xE002u << 0xFFD3830Du;
        QTest::newRow("error, dark") << "ERROR" << true << 0xE000u << 0xFFFF5449u;
        QTest::newRow("error, light") << "ERROR" << false << 0xE000u << 0xFFBA1A1Au;
        QTest::newRow("debug") << "DEBUG" << false << 0xE88Eu << 0xFF71768Bu;
        QTest::newRow("trace, dark") << "TRACE" << true << 0xE88Eu << 0xFFA5AAC1u;
        QTest::newRow("trace, light") << "TRACE" << false << 0xE88Eu << 0xFF404659u;
        QTest::newRow("info, dark") << "INFO" << true << 0xE88Eu << 0xFF5D8BFFu;
        QTest::newRow("info, light") << "INFO" << false << 0xE88Eu << 0xFF1056CFu;
        // Level names are matched by case: "warn" gets the glyph and colour of the light
        // information row, not those of "WARN".
        QTest::newRow("lower case is not warn") << "warn" << false << 0xE88Eu << 0xFF1056CFu;
        QTest::newRow("unknown") << "NOTICE" << true << 0xE88Eu << 0xFF5D8BFFu;
    }
    void levelsHaveTheirLooks() {
        QFETCH(QString, level);
        QFETCH(bool, dark);
        QFETCH(uint, glyph);
        QFETCH(uint, color);
        // The look is a static function of level and theme, so no view or painted row is needed.
        const LogRowDelegate::LevelLook look = LogRowDelegate::look(level, dark);
        // QCOMPARE wants the same type on both sides, hence the conversions here and on the
        // colour.
        QCOMPARE(uint(look.glyph), glyph);
        QCOMPARE(look.color.rgba(), QRgb(color));
    }

    // Files the page may meet: every row of a good file, across chunk
    // boundaries; an empty file; a broken or missing one as an error.
    void logFilesReadInChunks_data() {
        QTest::addColumn<QByteArray>("content"); // "<missing>" for no file
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("error"); // empty: none; else a part of it
        QByteArray many;
        // Each line is at least 154 bytes with its CRLF, so the 3000 lines come to over 460,000
        // bytes. The number in the message lets the test tell which end of the file comes first.
        for (int i = 0; i < 3000; ++i)
            many += logLine("DEBUG", QStringLiteral(R"({"message":"line %1","pad":"%2"})")
                                         .arg(i)
                                         .arg(QString(40, u'x')))
                        .toUtf8() +
                    "\r\n";
        QTest::newRow("many lines, CRLF") << many << 3000 << "";
        QTest::newRow("empty file") << QByteArray() << 0 << "";
        // A line of spaces counts as blank too, so this file gives no rows and no error.
        QTest::newRow("blank lines only") << QByteArray("\n\n  \n") << 0 << "";
        // The text after the last break is still a record: two rows, with "b" first.
        QTest::newRow("last line without break")
            << (logLine("INFO", R"({"message":"a"})") + u'\n' + logLine("INFO", R"({"message":"b"})"))
                   .toUtf8()
            << 2 << "";
        QTest::newRow("invalid UTF-8 on line 2")
            << (logLine("INFO", R"({"message":"kept"})").toUtf8() + "\n{\"level\":\"\xff\"}\n" +
                logLine("INFO", R"({"message":"after"})").toUtf8() + "\n")
            << 1 << "line 2";
        QTest::newRow("missing file") << QByteArray("<missing>") << 0 << "No such file";
    }
    void logFilesReadInChunks() {
        QFETCH(QByteArray, content);
        QFETCH(int, rows);
        QFETCH(QString, error);
        // The marker row points at a name that is not written in this class. The others overwrite
        // the same chunks.log.
        const QString path = content == "<missing>"
                                 ? _files.filePath(QStringLiteral("gone.log"))
                                 : writeFile(QStringLiteral("chunks.log"), content);
        // A child of the window that lives on the stack: it leaves its parent when the function
        // returns and takes the view with it.
        QWidget host(_window);
        host.resize(600, 400);
        auto *view = new LogFileView(path, &host);
        host.show();
        LogFileStream *stream = view->stream();
        // A stream that ends in an error must report itself finished too, or the two failing rows
        // would time out here.
        QTRY_VERIFY(stream->isFinished());
        QCOMPARE(stream->rowCount(), rows);
        if (rows > 1) {
            // Newest first.
            const QString last = stream->record(0).message().value_or(QString());
            QCOMPARE(last, rows == 3000 ? QStringLiteral("line 2999") : QStringLiteral("b"));
        }
        // List and error view exclude each other. In the invalid UTF-8 case one record was read,
        // yet the list is hidden and the error takes its place.
        if (error.isEmpty()) {
            QVERIFY(!stream->error());
            QVERIFY(view->list()->isVisible());
            QVERIFY(!view->findChild<QWidget *>(QStringLiteral("log-file:error")));
        } else {
            QVERIFY(stream->error());
            QVERIFY2(stream->error()->contains(error), qPrintable(*stream->error()));
            QTRY_VERIFY(tvmtest::shown(view, QStringLiteral("log-file:error")));
            QVERIFY(!view->list()->isVisible());
        }
    }

    // Deleting the logs confirms and reads the status and the file again; a
    // failure shows the banner and reads nothing.
    void deleteLogsRereadsOrShowsTheFailure_data() {
        // The last column is the text deleteLogs fails with; empty means it succeeds.
        QTest::addColumn<bool>("fileThere");
        QTest::addColumn<QString>("failure");
        QTest::newRow("deleted") << true << "";
        QTest::newRow("file vanished, still deletes") << false << "";
        QTest::newRow("deletion fails") << true << "The log folder is busy.";
    }
    void deleteLogsRereadsOrShowsTheFailure() {
        QFETCH(bool, fileThere);
        QFETCH(QString, failure);
        auto app = std::make_shared<ScriptedApplication>();
        app->status.logFile =
            fileThere ? writeFile(QStringLiteral("delete.log"),
                                  logLine("INFO", R"({"message":"x"})").toUtf8() + '\n')
                      : _files.filePath(QStringLiteral("vanished.log"));
        // Only the first path can exist on disk. The second is there to be counted: the detail
        // label takes its numbers from the status, so it says 2 files and 1500 bytes whatever the
        // folder holds.
        app->status.logFiles = {app->status.logFile, app->status.logFile + QStringLiteral(".1")};
        app->status.totalSize = 1500;
        if (!failure.isEmpty())
            app->deleteFailure = failure;
        QWidget host(_window);
        AppLogs *page = appLogsOver(app, host);
        // The view appears even when the log file is missing; the error then sits in its stream
        // and the delete button stays usable.
        QTRY_VERIFY(page->fileView());
        QTRY_VERIFY(page->fileView()->stream()->isFinished());
        QCOMPARE(bool(page->fileView()->stream()->error()), !fileThere);
        QCOMPARE(byKey<QLabel>(page, QStringLiteral("app-logs:detail"))->text(),
                 QStringLiteral("2 file(s) ") + formatBytes(1500));

        // Changed after the first load, so "1 file(s)" can reach the label only through a second
        // status call.
        app->status.logFiles = {app->status.logFile};
        app->status.totalSize = 0;
        QTest::mouseClick(byKey<QPushButton>(page, QStringLiteral("app-logs:delete")),
                          Qt::LeftButton);
        QTRY_COMPARE(app->deleteCalls, 1);
        if (failure.isEmpty()) {
            QTRY_COMPARE(toastText(), QStringLiteral("Log files deleted"));
            // The first call came with the page and the second follows the deletion. The page's
            // own refresh count has to agree with it.
            QTRY_COMPARE(app->statusCalls, 2);
            QCOMPARE(page->refreshCount(), 2);
            // The view is asked for again, because the pointer from before the deletion may no
            // longer be the one shown.
            QTRY_VERIFY(page->fileView());
            QTRY_VERIFY(tvmtest::shown(page, QStringLiteral("app-logs:detail")));
            QCOMPARE(tvmtest::shown<QLabel>(page, QStringLiteral("app-logs:detail"))->text(),
                     QStringLiteral("1 file(s) ") + formatBytes(0));
            QCOMPARE(bannerText(), QString());
        } else {
            QTRY_COMPARE(bannerText(), failure);
            // That nothing happens cannot be polled for. The short wait gives an unwanted toast or
            // second read the time to show up before the checks.
            QTest::qWait(20);
            QCOMPARE(toastText(), QString());
            // One call is the one from opening the page, so the failed deletion led to no new
            // read.
            QCOMPARE(app->statusCalls, 1);
            QCOMPARE(page->refreshCount(), 1);
        }
    }

    // The failure is set before the page is made, so the first status call already fails. The page
    // then shows its own heading together with the text of the CoreLibError, and offers neither a
    // file view nor the delete button.
    void aFailedStatusShowsTheErrorView() {
        auto app = std::make_shared<ScriptedApplication>();
        app->statusFailure = QStringLiteral("The log is not open.");
        QWidget host(_window);
        AppLogs *page = appLogsOver(app, host);
        QTRY_VERIFY(tvmtest::shown(page, QStringLiteral("app-logs:error")));
        QStringList texts;
        // The error texts are looked for among the page's labels together, since it does not
        // matter which label carries which.
        for (QLabel *label : page->findChildren<QLabel *>())
            texts << label->text();
        QVERIFY2(texts.contains(QStringLiteral("Failed to load log file path")),
                 qPrintable(texts.join(u'|')));
        QVERIFY2(texts.contains(QStringLiteral("The log is not open.")),
                 qPrintable(texts.join(u'|')));
        QVERIFY(!page->fileView());
        QVERIFY(!page->findChild<QPushButton *>(QStringLiteral("app-logs:delete")));
    }

    // The folder opens as a local file address, whatever its name holds.
    void theLogFolderOpensAsALocalFile() {
        auto app = std::make_shared<ScriptedApplication>();
        // In an address read from text, "#" starts the fragment and "%20" becomes a space. The
        // path comes back unchanged only if the page builds the address from a local file name.
        // The folder need not exist, since the catcher takes the address.
        const QString folder = _files.filePath(QStringLiteral("odd #1 %20 name"));
        app->status.logFile = folder + QStringLiteral("/app.log");
        QWidget host(_window);
        AppLogs *page = appLogsOver(app, host);
        QTRY_VERIFY(page->fileView());
        QTest::mouseClick(byKey<QPushButton>(page, QStringLiteral("app-logs:open-folder")),
                          Qt::LeftButton);
        QTRY_COMPARE(_urls.opened.size(), 1);
        QCOMPARE(_urls.opened.first().scheme(), QStringLiteral("file"));
        QCOMPARE(_urls.opened.first().toLocalFile(), folder);
    }

    // A folder the desktop will not open says so, and the page stays as it was.
    void aLogFolderThatDoesNotOpenSaysSo() {
        // Without the catcher the address goes to the desktop itself, which is given a folder that
        // does not exist.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        // A failing check returns from the function early. The guard puts the catcher back in that
        // case too, so later tests still have their addresses caught.
        const auto caught = qScopeGuard(
            [this] { QDesktopServices::setUrlHandler(QStringLiteral("file"), &_urls, "open"); });
        auto app = std::make_shared<ScriptedApplication>();
        app->status.logFile = _files.filePath(QStringLiteral("no such folder/app.log"));
        QWidget host(_window);
        AppLogs *page = appLogsOver(app, host);
        QTRY_VERIFY(page->fileView());
        QTest::mouseClick(byKey<QPushButton>(page, QStringLiteral("app-logs:open-folder")),
                          Qt::LeftButton);
        // The message must be the error kind of toast, hence its own key.
        QTRY_COMPARE(_app->toastText("toast:error"),
                     QStringLiteral("Failed to open the logs folder"));
        QVERIFY(_urls.opened.isEmpty());
        QVERIFY(page->fileView());
        QCOMPARE(app->deleteCalls, 0);
    }

    // The details come from "data": "vault" gives the folder, and "secret" is a pair of folder and
    // secret. With both present "vault" wins, so f2 is shown and not f1. A list with one id is too
    // short for a pair and gives no details. A line that is not JSON, or whose type is not text,
    // is shown whole.
    void auditLinesReadAsTheyStand_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("type"); // the raw line for a line that does not read
        QTest::addColumn<QString>("details");
        QTest::newRow("folder") << R"({"time":"2024-03-05T14:07:09Z","type":"create_folder","data":{"vault":"f1"}})"
                                << "create_folder" << "folder = f1";
        QTest::newRow("secret") << R"({"time":"2024-03-05T14:07:09Z","type":"read_secret","data":{"secret":["f1","s1"]}})"
                                << "read_secret" << "folder = f1, secret = s1";
        QTest::newRow("both: folder wins")
            << R"({"time":"2024-03-05T14:07:09Z","type":"t","data":{"secret":["f1","s1"],"vault":"f2"}})"
            << "t" << "folder = f2";
        QTest::newRow("no data") << R"({"time":"2024-03-05T14:07:09Z","type":"sign_in"})"
                                 << "sign_in" << "";
        QTest::newRow("short secret list")
            << R"({"time":"2024-03-05T14:07:09Z","type":"t","data":{"secret":["f1"]}})" << "t"
            << "";
        QTest::newRow("not JSON") << "garbage" << "garbage" << "";
        QTest::newRow("type not text") << R"({"time":"x","type":5})" << R"({"time":"x","type":5})"
                                       << "";
    }
    void auditLinesReadAsTheyStand() {
        QFETCH(QString, line);
        QFETCH(QString, type);
        QFETCH(QString, details);
        // One line in must give one row, also when the line does not read: it is kept as a raw row
        // and not dropped.
        AuditLogModel model(convertAuditLogs({line}), AppLocalizations::current());
        QCOMPARE(model.rowCount(), 1);
        const QModelIndex row = model.index(0);
        QCOMPARE(row.data(Qt::DisplayRole).toString(), type);
        QCOMPARE(row.data(AuditLogModel::DetailsRole).toString(), details);
        // The data marks an unreadable line by repeating it as the expected type, so equality of
        // the two says whether the row must be raw.
        QCOMPARE(row.data(AuditLogModel::RawRole).toBool(), type == line);
    }

    // The row the keyboard stands on in either log shows the focus ring
    // whole, on every side, at either width and in either direction.
    void theFocusedRowShowsItsWholeRing_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("rightToLeft");
        const struct {
            const char *name;
            const char *location;
            const char *list;
        } logs[] = {{"app", "/settings/logs/app", "log-file:list"},
                    {"audit", "/settings/logs/audit", "audit-logs:list"}};
        // Two logs, two widths and two directions give eight rows, named like "app 767 rtl".
        for (const auto &log : logs)
            for (const int width : {767, 1200})
                for (const bool rightToLeft : {false, true})
                    QTest::addRow("%s %d%s", log.name, width, rightToLeft ? " rtl" : "")
                        << QString::fromLatin1(log.location) << QString::fromLatin1(log.list)
                        << width << rightToLeft;
    }
    void theFocusedRowShowsItsWholeRing() {
        QFETCH(QString, location);
        QFETCH(QString, list);
        QFETCH(int, width);
        QFETCH(bool, rightToLeft);
        // The window is shared, so its size is kept here and given back by the guard, even after a
        // failed check.
        const QSize size = _window->size();
        // Away from the page after, so that the next test's visit loads it.
        const auto restore = qScopeGuard([this, size] {
            _window->setLayoutDirection(Qt::LeftToRight);
            _window->resize(size);
            goTo(QStringLiteral("/settings"));
        });
        // The audit trail holds the account's creation; a folder adds a row.
        if (location.endsWith(QStringLiteral("audit")))
            finish(user().createFolder(QStringLiteral("Ringed")));
        _window->setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        _window->resize(width, 700);
        goTo(location);
        QListView *view = nullptr;
        // The assignment is part of the polled condition, so the pointer is the list found by the
        // last try. More than one row is needed because the test moves to the second.
        QTRY_VERIFY((view = tvmtest::shown<QListView>(_window, list)) &&
                    view->model()->rowCount() > 1);
        // Qt gives a widget keyboard focus only in an active window, so the focus call has to come
        // after the wait.
        _window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(_window));
        view->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(view->currentIndex().isValid());
        // Home makes the start the same whichever row was current, and Down then leads to row 1,
        // which has a neighbour above it that could cut into the ring.
        QTest::keyClick(view, Qt::Key_Home);
        QTest::keyClick(view, Qt::Key_Down);
        QTRY_COMPARE(view->currentIndex().row(), 1);
        // Works out the row's rectangle afresh on each call, since layout may still move it while
        // the check is repeated. An empty text means that no part of the ring is missing.
        const auto gaps = [view] {
            return tvmtest::ringGaps(view->viewport(),
                                     tvmtest::rowRing(view->visualRect(view->currentIndex())))
                .join(u' ');
        };
        QTRY_COMPARE(gaps(), QString());
    }

    // The real audit trail: newest first while "Reverse" is ticked, oldest
    // first once it is not.
    void reverseTurnsTheAuditTrailAround() {
        // Made before the visit, so the trail holds at least the sign-up and this folder, with the
        // folder as the newest entry.
        const Summary folder = finish(user().createFolder(QStringLiteral("Audited")));
        goTo(QStringLiteral("/settings/logs/audit"));
        auto *page = qobject_cast<AuditLogs *>(find(QStringLiteral("AuditLogs")));
        QVERIFY(page);
        QTRY_VERIFY(tvmtest::shown(page, QStringLiteral("audit-logs:list")));
        // Looks the list up on each call, because a reload may replace it. While no list is shown
        // it gives no rows, so a repeated check goes on waiting and does not touch a null pointer.
        const auto shownRows = [page] {
            QStringList rows;
            auto *list = tvmtest::shown<AuditLogList>(page, QStringLiteral("audit-logs:list"));
            for (int row = 0; list && row < list->model()->rowCount(); ++row) {
                const QModelIndex index = list->model()->index(row, 0);
                rows << index.data(Qt::DisplayRole).toString() + u'|' +
                            index.data(AuditLogModel::DetailsRole).toString();
            }
            return rows;
        };
        const QStringList newestFirst = shownRows();
        // With a single row both orders would look the same.
        QVERIFY2(newestFirst.size() >= 2, qPrintable(newestFirst.join(u'\n')));
        QCOMPARE(newestFirst.first(),
                 QStringLiteral("create_folder|folder = ") +
                     folder.id.toString(QUuid::WithoutBraces));

        auto *reverse = byKey<QCheckBox>(page, QStringLiteral("audit-logs:reverse"));
        QVERIFY(reverse);
        QVERIFY(reverse->isChecked());
        // Attached before the click, so that the signal cannot be missed.
        QSignalSpy loaded(page, &AuditLogs::loaded);
        QTest::mouseClick(reverse, Qt::LeftButton);
        QTRY_COMPARE(loaded.size(), 1);
        QVERIFY(!page->reverse());
        // The reloaded list shows once it is laid out, which a busy machine
        // may not have done when the load is announced.
        const auto turnedAround = [&shownRows] {
            // Turns the shown rows back, so they must equal the first reading exactly: the same
            // rows in the opposite order. An empty list during the reload differs from it and the
            // check is tried again.
            QStringList rows = shownRows();
            std::reverse(rows.begin(), rows.end());
            return rows;
        };
        QTRY_COMPARE(turnedAround(), newestFirst);
    }
};

TVM_TEST_MAIN(SettingsLogsTest)

} // namespace tst_settings_logs
#include "tst_settings_logs.moc"
