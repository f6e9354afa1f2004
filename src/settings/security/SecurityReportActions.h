#pragma once

#include "ffi/api/types/SecReportRow.h"
#include "ffi/api/types/Summary.h"
#include "settings/security/SecurityReportList.h"

#include <QCoro/QCoroTask>
#include <QPointer>

class SecurityReportLoader;
class User;

// The actions of a report row. Each reads the secret first (a failure shows
// the banner and ends there) behind the verification gate, since both show
// the secret's password. Rotate asks for a new password and re-checks the
// row afterwards, also when the rotation was cancelled; Edit opens the
// edit-secret dialog and re-checks only after a save. The row is known by
// its folder, secret and field, never by its position in the list.
QCoro::Task<void> runReportAction(QPointer<SecurityReportLoader> loader, QPointer<User> user,
                                  ReportAction action, SecReportRow row, Summary folder);

// Tests the row's password anew and hands the answer to the loader; a
// failure shows the banner and keeps the rows. An answer that arrives after
// the page was left is dropped.
QCoro::Task<void> recheckReportRow(QPointer<SecurityReportLoader> loader, QPointer<User> user,
                                   SecReportRow row);
