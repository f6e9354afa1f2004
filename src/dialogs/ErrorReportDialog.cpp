/*
 * Shows an error report as indented JSON that can be read and copied, with a check box that
 * decides whether the log lines are in it. The check box changes one flag, and the shown text, the
 * copied text and the answer all follow that flag. The opening coroutine waits on the route: the
 * button pops it with the flag as its value, which becomes the coroutine's answer.
 */
#include "dialogs/ErrorReportDialog.h"

#include "dialogs/AppDialog.h"
#include "dialogs/BeforeShowDialog.h"
#include "dialogs/DialogScaffold.h"
#include "dialogs/OpenDialogs.h"
#include "dialogs/StandardActions.h"
#include "helpers/AppClipboard.h"
#include "l10n/AppLocalizations.h"
#include "navigation/AppContext.h"
#include "navigation/DialogRoute.h"
#include "navigation/RootNavigator.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

ErrorReportDialog::ErrorReportDialog(OrderedJson report, bool includeLogs, QWidget *parent)
    : QWidget(parent), _report(std::move(report)), _includeLogs(includeLogs) {
    setObjectName(QStringLiteral("error-report-dialog"));
    setAttribute(Qt::WA_NoSystemBackground);
    const AppLocalizations &texts = AppContext::intlOf(parent ? parent : RootNavigator::main());
    auto *body = new QWidget;
    body->setMinimumWidth(320);
    body->setMaximumWidth(640);
    body->setMaximumHeight(420);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    auto *row = new QHBoxLayout;
    _check = new QCheckBox(QStringLiteral("Include logs"), body);
    _check->setObjectName(QStringLiteral("error-report:include-logs"));
    // Set before toggled is connected below, so the starting state does not trigger a refresh; the
    // constructor's last line fills the text instead.
    _check->setChecked(_includeLogs);
    row->addWidget(_check);
    row->addStretch(1);
    auto *copy = new QPushButton(texts.copy(), body);
    copy->setObjectName(QStringLiteral("error-report:copy"));
    copy->setFlat(true);
    copy->setToolTip(texts.copyToClipboard());
    row->addWidget(copy);
    layout->addLayout(row);

    auto *rule = new QFrame(body);
    rule->setFrameShape(QFrame::HLine);
    rule->setLineWidth(2);
    layout->addWidget(rule);

    _text = new QPlainTextEdit(body);
    _text->setObjectName(QStringLiteral("error-report:text"));
    _text->setReadOnly(true);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Consolas comes first, and the system's own fixed-width font stands in where it is not
    // installed.
    mono.setFamilies({QStringLiteral("Consolas"), mono.family()});
    _text->setFont(mono);
    layout->addWidget(_text, 1);

    // Closed with the button it answers the choice; an outside tap closes
    // it with nothing.
    auto *dialog = new AppDialog(texts.errorReportTitle(), body, okAction([this] {
                                     // Reads the flag at the moment of the press, so it carries
                                     // the last state of the check box. Listeners of the signal
                                     // hear the choice before the route is popped.
                                     emit accepted(_includeLogs);
                                     if (RootNavigator *navigator = RootNavigator::main())
                                         navigator->pop(_includeLogs);
                                 }));
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    // Dismissible and monitored, with neither key callback, so the frame adds no key handler of
    // its own.
    frame->addWidget(new DialogScaffold(dialog, {true, true, {}, {}}));

    connect(_check, &QCheckBox::toggled, this, [this](bool checked) {
        _includeLogs = checked;
        showReport();
    });
    // Builds the text anew from the report and the current flag. The copy is the untrimmed JSON,
    // while the box shows it trimmed.
    connect(copy, &QPushButton::clicked, this,
            [this] { copyToClipboard(reportText(_report, _includeLogs), this); });
    showReport();
}

QString ErrorReportDialog::reportText(const OrderedJson &report, bool includeLogs) {
    // Works on a copy, because the removal must not touch the stored report: after unchecking and
    // checking the box again, the logs are back in the text.
    OrderedJson shown = report;
    if (!includeLogs)
        shown.remove(QStringLiteral("logs"));
    return QString::fromUtf8(shown.toJson(OrderedJson::Format::Indented));
}

void ErrorReportDialog::showReport() {
    // Plain text: whatever the error said is shown as it is, never as markup.
    _text->setPlainText(reportText(_report, _includeLogs).trimmed());
}

// The report is taken by value, so the coroutine owns it and nothing depends on the caller's
// object once the wait begins.
QCoro::Task<std::optional<bool>> openErrorReportDialog(bool includeLogs, OrderedJson report) {
    beforeShowDialog();
    const std::any closed =
        co_await DialogRoute::show(QStringLiteral("error-report"), DialogRoute::Kind::general,
                                   new ErrorReportDialog(std::move(report), includeLogs));
    // Three answers are possible: true or false from the button, with or without logs, and an
    // empty optional after a dismissal. A caller must not read the empty one as false.
    co_return dialogValue<bool>(closed);
}
