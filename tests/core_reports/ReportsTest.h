#pragma once

#include "SecretCallsTest.h"

#include "ffi/api/types/AccountUsage.h"
#include "ffi/api/types/FileIntegrityEvent.h"
#include "ffi/api/types/FolderIntegrityEvent.h"
#include "ffi/api/types/SecReportRow.h"
#include "ffi/api/types/SecurityReportFormat.h"
#include "ffi/api/types/SecurityReportResult.h"

#include <functional>

struct sqlite3;

namespace reportstest {

using secrettest::Message;

// What an integrity check's stream sent: its events in order, and how it
// ended (an error's text, empty when it ended normally).
template <typename Event> struct Collected {
    std::vector<Event> events;
    QString error;
    bool ended = false;

    template <typename Variant> std::vector<Variant> all() const {
        std::vector<Variant> found;
        for (const Event &event : events)
            if (const Variant *v = event.template as<Variant>())
                found.push_back(*v);
        return found;
    }
    template <typename Variant> size_t count() const { return all<Variant>().size(); }
};

using AccountCheck = Collected<FolderIntegrityEvent>;
using FileCheck = Collected<FileIntegrityEvent>;

class ReportsTest : public secrettest::SecretCallsTest {
protected:
    AccountUsage usage();
    Message buildReport();
    // The rows of a report whose breach lookup, if any, ran.
    std::vector<SecReportRow> report();
    SecurityReportResult reportResult();
    Message recheck(const QUuid &folderId, const QUuid &secretId,
                    const std::optional<QString> &fieldId);
    Message save(const QString &path, SecurityReportFormat format, bool includeAll);
    Message dispose() { return call(62); }

    // The account's own preference, as the application stores it.
    void setPreference(const QString &key, const QVariant &value);
    static QString dataUrl(const QString &relative);

    // Starts a check and answers its sink's port; the first event is awaited
    // by collect() or next().
    int64_t start(int32_t id);
    template <typename Event> Collected<Event> collect(int64_t sink);
    // One event, or nothing when the stream ended first.
    template <typename Event> std::optional<Event> next(int64_t sink);
    AccountCheck checkAccount() { return collect<FolderIntegrityEvent>(start(119)); }
    FileCheck checkFiles() { return collect<FileIntegrityEvent>(start(120)); }

    // Changes the account's database behind the core's back, through a
    // connection of its own.
    void tamper(const std::function<void(sqlite3 *)> &change);
    QString storedPath(const Summary &folder, const QUuid &secretId, const QString &name) const;
    // The stored name of a file secret's one file.
    QString storedName(const Summary &folder, const QUuid &secretId);
    QUuid createdFile(const Summary &folder, const QByteArray &content,
                      const QString &label = QStringLiteral("File"));

    const Summary &mainFolder() const { return folderFlagged(1); }
    const Summary &archiveFolder() const { return folderFlagged(4); }
};

} // namespace reportstest
