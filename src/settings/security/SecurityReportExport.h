#pragma once

#include "ffi/api/types/SecurityReportFormat.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

class FileDialogs;
class QWidget;
class User;

// "security-report.csv" or "security-report.json".
QString securityReportFileName(SecurityReportFormat format);

// Asks where to save the report and has the core library write it there in
// the format, with every row when includeAll, else only the rows that need
// attention. "Report saved" on success, the banner on a failure, nothing when
// the person cancels.
QCoro::Task<void> exportSecurityReport(QPointer<QWidget> context, QPointer<User> user,
                                       FileDialogs &dialogs, SecurityReportFormat format,
                                       bool includeAll);
