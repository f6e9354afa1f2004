#pragma once

#include "ffi/api/types/SecurityReportFormat.h"

#include <QByteArray>
#include <QString>

namespace tvmcore {

class SecurityReport;

// The saved form of a security report: rows only, never a password.
//   CSV:  folder,secret,field,label,score,breached  ("unchecked" when no
//         breach check ran); a cell a spreadsheet would run as a formula
//         starts with an apostrophe.
//   JSON: {"created", "breachCheck": "checked" | "off", "rows": [...]},
//         "breached" null when no breach check ran.
class SecurityReportFile {
public:
    // The problem rows only, unless `includeAll`.
    static QByteArray render(const SecurityReport &report, SecurityReportFormat format,
                             bool includeAll);
    // Written owner-only and atomically to `path`, which must be absolute.
    // Throws AccountError.
    static void save(const SecurityReport &report, const QString &path, SecurityReportFormat format,
                     bool includeAll);

    static QString csvCell(const QString &text);
};

} // namespace tvmcore
