#include "dialogs/ErrorReportDialog.h"

#include "helpers/AppClipboard.h"
#include "l10n/AppLocalizations.h"
#include "router/AppContext.h"
#include "router/OverlayLayer.h"
#include "router/RootNavigator.h"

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
    setMinimumWidth(320);
    setMaximumWidth(640);
    const AppLocalizations &texts = AppContext::intlOf(parent);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(8);

    auto *title = new QLabel(texts.errorReportTitle(), this);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    title->setFont(titleFont);
    layout->addWidget(title);

    auto *row = new QHBoxLayout;
    _check = new QCheckBox(QStringLiteral("Include logs"), this);
    _check->setObjectName(QStringLiteral("error-report:include-logs"));
    _check->setChecked(_includeLogs);
    row->addWidget(_check);
    row->addStretch(1);
    auto *copy = new QPushButton(texts.copy(), this);
    copy->setObjectName(QStringLiteral("error-report:copy"));
    copy->setFlat(true);
    copy->setToolTip(texts.copyToClipboard());
    row->addWidget(copy);
    layout->addLayout(row);

    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setLineWidth(2);
    layout->addWidget(rule);

    _text = new QPlainTextEdit(this);
    _text->setObjectName(QStringLiteral("error-report:text"));
    _text->setReadOnly(true);
    _text->setMaximumHeight(420);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setFamilies({QStringLiteral("Consolas"), mono.family()});
    _text->setFont(mono);
    layout->addWidget(_text, 1);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("error-report:ok"));
    layout->addWidget(ok, 0, Qt::AlignTrailing);

    connect(_check, &QCheckBox::toggled, this, [this](bool checked) {
        _includeLogs = checked;
        showReport();
    });
    connect(copy, &QPushButton::clicked, this,
            [this] { copyToClipboard(reportText(_report, _includeLogs), this); });
    connect(ok, &QPushButton::clicked, this, [this] { emit accepted(_includeLogs); });
    showReport();
}

QString ErrorReportDialog::reportText(const OrderedJson &report, bool includeLogs) {
    OrderedJson shown = report;
    if (!includeLogs)
        shown.remove(QStringLiteral("logs"));
    return QString::fromUtf8(shown.toJson(OrderedJson::Format::Indented));
}

void ErrorReportDialog::showReport() {
    // Plain text: whatever the error said is shown as it is, never as markup.
    _text->setPlainText(reportText(_report, _includeLogs).trimmed());
}

void openErrorReportDialog(bool includeLogs, const OrderedJson &report,
                           std::function<void(std::optional<bool>)> done) {
    RootNavigator *navigator = RootNavigator::main();
    if (!navigator) {
        done(std::nullopt);
        return;
    }
    auto *dialog = new ErrorReportDialog(report, includeLogs, navigator);
    navigator->dialogLayer()->push(dialog, [done](const std::any &result) {
        if (const bool *choice = std::any_cast<bool>(&result))
            done(*choice);
        else
            done(std::nullopt);
    });
    QObject::connect(dialog, &ErrorReportDialog::accepted, navigator,
                     [navigator](bool choice) { navigator->pop(choice); });
}
