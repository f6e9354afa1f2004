#pragma once

#include "ffi/api/types/SecReportRow.h"
#include "ffi/api/types/SecurityReportResult.h"

#include <QDateTime>
#include <QUuid>

#include <optional>
#include <vector>

namespace tvmcore {

class AccountSession;
class BreachSource;
class WorkerPool;

// The password security report of an account: one row per password judged,
// weakest first, breached before not, then by label. It holds rows only,
// never a password.
class SecurityReport {
public:
    struct Row {
        SecReportRow row{};
        bool checked = false; // whether the breach check ran for it
    };

    // Judges every password of every folder, the archive included. The
    // passwords are read here, judged on the pool and wiped before this
    // returns. When the breach source fails the strength is still judged:
    // no row is checked, and breachFailure() says why.
    static SecurityReport build(const AccountSession &session, WorkerPool &pool,
                                const BreachSource &breaches);
    // The row of one password, judged from the secret as stored now. Throws
    // AccountError when the secret or the password is gone.
    static Row judgeAgain(const AccountSession &session, const BreachSource &breaches,
                          const QUuid &folderId, const QUuid &secretId,
                          const std::optional<QString> &fieldId);

    const std::vector<Row> &rows() const { return _rows; }
    std::vector<SecReportRow> wireRows() const;
    // The rows with the breach lookup's failure, as call 49 answers them.
    SecurityReportResult wireResult() const;
    // Replaces the row of the same folder, secret and field, if there is one.
    void replace(const Row &row);

    // Whether every row was looked up in a breach list; "off" otherwise.
    bool breachChecked() const;
    // Why the breach lookup failed while the report was built; none when it
    // ran or was off.
    const std::optional<QString> &breachFailure() const { return _breachFailure; }
    const QDateTime &created() const { return _created; }

    static bool isProblem(const SecReportRow &row) { return row.score <= 2 || row.breached; }

private:
    std::vector<Row> _rows;
    bool _builtWithCheck = false;
    std::optional<QString> _breachFailure;
    QDateTime _created;
};

} // namespace tvmcore
