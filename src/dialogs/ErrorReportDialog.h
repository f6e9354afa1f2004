#pragma once

#include "model/OrderedJson.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QPlainTextEdit;

// The error report as it would be sent, with a choice to leave the log
// lines out and a button that copies it. Closed with its button it answers
// the choice; dismissed it answers nothing.
// Control keys: "error-report-dialog", "error-report:include-logs",
// "error-report:copy", "error-report:text"; its button is "dialog-submit".
class ErrorReportDialog : public QWidget {
    Q_OBJECT
public:
    ErrorReportDialog(OrderedJson report, bool includeLogs, QWidget *parent = nullptr);

    // The report as copied: without "logs" unless included, as JSON with an
    // indent of two spaces.
    static QString reportText(const OrderedJson &report, bool includeLogs);

    bool includeLogs() const { return _includeLogs; }

signals:
    // Closed with the button.
    void accepted(bool includeLogs);

private:
    void showReport();

    OrderedJson _report;
    bool _includeLogs;
    QCheckBox *_check;
    QPlainTextEdit *_text;
};

// Opens the dialog on the main navigator; answers the choice, or none when
// the dialog was dismissed.
QCoro::Task<std::optional<bool>> openErrorReportDialog(bool includeLogs, OrderedJson report);
