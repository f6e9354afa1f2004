/*
 * Drives the usage, report and integrity check calls for the tests, and reaches around the core
 * where a test needs a damaged or prepared account. Plain calls write their arguments in a fixed
 * order and return the raw reply or its decoded result. A check runs as a stream instead: start()
 * opens a port and passes its number on, and next() or collect() then reads the events from that
 * sink. The remaining helpers set preferences, edit the database file and work out where a stored
 * file lies.
 */
#include "ReportsTest.h"

#include "account/AccountKeyring.h"
#include "corelib_abi.h"
#include "prefs/PreferenceStore.h"

#include <QFile>
#include <QUrl>

#include <sqlite3.h>

namespace reportstest {

AccountUsage ReportsTest::usage() {
    return result<AccountUsage>(call(46));
}

Message ReportsTest::buildReport() {
    return call(49);
}

SecurityReportResult ReportsTest::reportResult() {
    return result<SecurityReportResult>(buildReport());
}

std::vector<SecReportRow> ReportsTest::report() {
    const SecurityReportResult built = reportResult();
    // The failure text is read only when the expectation fails, which is exactly when the optional
    // holds one.
    EXPECT_FALSE(built.breachCheckFailure.has_value()) << built.breachCheckFailure->toStdString();
    return built.rows;
}

Message ReportsTest::recheck(const QUuid &folderId, const QUuid &secretId,
                             const std::optional<QString> &fieldId) {
    return call(82, [&](WireWriter &w) {
        tvm::wire::write(w, folderId);
        tvm::wire::write(w, secretId);
        tvm::wire::write(w, fieldId);
    });
}

Message ReportsTest::save(const QString &path, SecurityReportFormat format, bool includeAll) {
    return call(113, [&](WireWriter &w) {
        w.writeText(path);
        tvm::wire::write(w, format);
        w.writeBool(includeAll);
    });
}

void ReportsTest::setPreference(const QString &key, const QVariant &value) {
    tvmcore::PreferenceValue stored;
    // Only a bool keeps its type; any other value is stored as text, so the number 5 becomes "5".
    if (value.typeId() == QMetaType::Bool)
        stored = value.toBool();
    else
        stored = value.toString();
    application->preferences().put(signedIn.account.address, key, stored);
}

QString ReportsTest::dataUrl(const QString &relative) {
    return QUrl::fromLocalFile(qEnvironmentVariable("TVM_TEST_DATA") + QLatin1Char('/') + relative)
        .toString();
}

int64_t ReportsTest::start(int32_t id) {
    // The port must be open before the call, since the check may send its first event at once.
    const int64_t sink = box.openPort();
    const Message started = call(id, [&](WireWriter &w) { w.writeText(QString::number(sink)); });
    EXPECT_EQ(started.action, CORELIB_ACTION_SUCCESS);
    return sink;
}

template <typename Event> std::optional<Event> ReportsTest::next(int64_t sink) {
    const std::optional<Message> message = box.next(sink);
    if (!message) {
        ADD_FAILURE() << "the stream sent nothing";
        return std::nullopt;
    }
    // A normal end is a valid answer and gives nothing. An error or a panic also gives nothing,
    // but fails the test with its text.
    if (message->action != CORELIB_ACTION_SUCCESS) {
        EXPECT_EQ(message->action, CORELIB_ACTION_STREAM_END) << message->text().toStdString();
        return std::nullopt;
    }
    WireReader reader(message->payload);
    return tvm::wire::read<Event>(reader);
}

template <typename Event> Collected<Event> ReportsTest::collect(int64_t sink) {
    Collected<Event> run;
    for (;;) {
        const std::optional<Message> message = box.next(sink);
        // When the box has nothing more to give, the events so far are returned with ended still
        // false.
        if (!message) {
            ADD_FAILURE() << "the stream did not end";
            return run;
        }
        if (message->action == CORELIB_ACTION_SUCCESS) {
            WireReader reader(message->payload);
            run.events.push_back(tvm::wire::read<Event>(reader));
            continue;
        }
        // An error is kept for the test to examine, because some checks are expected to end with
        // one; only a panic fails here.
        EXPECT_NE(message->action, CORELIB_ACTION_PANIC) << message->text().toStdString();
        if (message->action != CORELIB_ACTION_STREAM_END)
            run.error = message->text();
        run.ended = true;
        break;
    }
    EXPECT_TRUE(box.staysQuiet(sink, std::chrono::milliseconds(0)))
        << "nothing after the stream's end";
    return run;
}

// The templates are defined in this file, so the tests can link only against the event types
// instantiated here. A new type needs its own lines. For collect() the event type is deduced from
// the return type.
template std::optional<FolderIntegrityEvent> ReportsTest::next(int64_t);
template std::optional<FileIntegrityEvent> ReportsTest::next(int64_t);
template AccountCheck ReportsTest::collect(int64_t);
template FileCheck ReportsTest::collect(int64_t);

void ReportsTest::tamper(const std::function<void(sqlite3 *)> &change) {
    sqlite3 *db = nullptr;
    const QByteArray path = QFile::encodeName(accountDirectory() + QStringLiteral("/account.db"));
    // Opened without the create flag, so a wrong path fails instead of making an empty database. A
    // failed assertion leaves only this function, and the change is then not applied.
    ASSERT_EQ(sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // The core may hold a lock on the same file, so a blocked statement retries for up to five
    // seconds.
    sqlite3_busy_timeout(db, 5000);
    change(db);
    sqlite3_close(db);
}

QString ReportsTest::storedPath(const Summary &folder, const QUuid &secretId,
                                const QString &name) const {
    return filesDirectory() + QLatin1Char('/') + tvmcore::AccountKeyring::idText(folder.id) +
           QLatin1Char('/') + tvmcore::AccountKeyring::idText(secretId) + QLatin1Char('/') + name;
}

QString ReportsTest::storedName(const Summary &folder, const QUuid &secretId) {
    const SecretData data = stored(folder, secretId);
    const Secret_File *file = data.secret.as<Secret_File>();
    EXPECT_TRUE(file);
    // A file is stored under its checksum in hexadecimal, so the bytes 0A FF would give "0aff". A
    // secret of another kind fails the test and gives an empty name.
    return file ? QString::fromLatin1(file->checksum.toHex()) : QString();
}

QUuid ReportsTest::createdFile(const Summary &folder, const QByteArray &content,
                               const QString &label) {
    // The label names both the secret and its source file, so "File" is read from "File.bin".
    const QString path = sourceFile(content, label + QStringLiteral(".bin"));
    return created(folder, metaFor(SecretType::file, label), newFile(path));
}

} // namespace reportstest
