#pragma once

#include "ffi/api/types/SecReportRow.h"
#include "settings/security/SecurityReportList.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <optional>
#include <vector>

class QVBoxLayout;
class User;

// The body of the security report page. It asks the core library for the
// report once and keeps its rows for as long as it lives: toggling "Show
// all", redraws and re-checks all reuse them. While the report is built it
// shows "Generating security report...", on a failure the error view, and
// then either the list of the rows that need attention or "No problems
// found". When the passwords were not looked up in known breaches (the
// check turned off, no service for it, or a service that failed) a notice
// above says so and why, the weak passwords are still listed, and an empty
// list says only that no weak password was found: a check that did not run
// never shows as passed. Control keys: "security-report:loading",
// "security-report:error", "security-report:list",
// "security-report:no-problems", "security-report:breach-check".
class SecurityReportLoader : public QWidget {
    Q_OBJECT
public:
    SecurityReportLoader(User &user, bool showAll, SecurityReportList::OnAction onAction,
                         QWidget *parent = nullptr);

    // Whether the page lists the row: a score of 2 or less, or a breached
    // password; every row with show-all.
    static bool listed(const SecReportRow &row, bool showAll);
    // The listed rows, in the core library's order.
    static std::vector<SecReportRow> filter(const std::vector<SecReportRow> &rows, bool showAll);

    bool showAll() const { return _showAll; }
    void setShowAll(bool showAll);

    // The report as built, with every re-checked row in place; none until
    // the core library answered.
    const std::optional<std::vector<SecReportRow>> &rows() const { return _rows; }

    // Puts a re-checked row in place of the first kept row of the same
    // folder, secret and field, and redraws. Nothing without kept rows or
    // without such a row.
    void invalidateRow(const SecReportRow &row);

    SecurityReportList *list() const { return _list; }

    // Whether the core library looked the passwords up in known breaches.
    enum class BreachCheck { ran, off, noService, failed };
    BreachCheck breachCheck() const { return _breachCheck; }
    // Why the lookup failed, as the core library says it; empty otherwise.
    const QString &breachFailure() const { return _breachFailure; }

signals:
    // The report arrived or failed.
    void settled();

private:
    static QCoro::Task<void> load(QPointer<SecurityReportLoader> self, QPointer<User> user);
    void redraw();
    void replaceOther(QWidget *widget);
    QWidget *noProblems();
    void showBreachCheck();

    QPointer<User> _user;
    bool _showAll;
    std::optional<std::vector<SecReportRow>> _rows;
    std::exception_ptr _failure;
    QVBoxLayout *_layout;
    SecurityReportList *_list;
    QWidget *_other = nullptr;
    BreachCheck _breachCheck = BreachCheck::ran;
    QString _breachFailure;
    QWidget *_breachNotice = nullptr;
};
