/*
 * Lays out the bar with the "Show all" checkbox and the two download buttons, and paints its
 * bottom border. It keeps no report state: a click or a toggle goes straight to the callbacks
 * given to the constructor.
 */
#include "settings/security/SecurityReportHeader.h"

#include "colors/ThemeColors.h"
#include "controls/CheckboxLabel.h"
#include "l10n/AppLocalizations.h"
#include "navigation/AppContext.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

namespace {
constexpr int borderWidth = 2;
}

SecurityReportHeader::SecurityReportHeader(bool showAll, std::function<void(bool)> onChanged,
                                           std::function<void(SecurityReportFormat)> onDownload,
                                           QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("SecurityReportHeader"));
    const AppLocalizations &texts = AppContext::intlOf(parent);
    _showAll = new CheckboxLabel(QStringLiteral("security-report:show-all"), texts.showAll(),
                                 showAll, std::move(onChanged));
    // Captures by reference, which is fine only because it is called within the constructor. The
    // click handler outlives that, so it holds its own copies of onDownload and the format.
    auto download = [&](const QString &key, const QString &text, const QString &tooltip,
                        SecurityReportFormat format) {
        auto *button = new QPushButton(text);
        button->setObjectName(key);
        button->setFlat(true);
        button->setToolTip(tooltip);
        connect(button, &QPushButton::clicked, this, [onDownload, format] {
            if (onDownload)
                onDownload(format);
        });
        return button;
    };
    auto *row = new QHBoxLayout(this);
    // The bottom margin is 4 + 2 = 6 px, so the controls stay clear of the painted border.
    row->setContentsMargins(8, 4, 8, 4 + borderWidth);
    row->addWidget(_showAll);
    row->addStretch(1);
    row->addWidget(download(QStringLiteral("security-report:csv"), texts.downloadCsv(),
                            texts.downloadCsvTooltip(), SecurityReportFormat::csv));
    row->addWidget(download(QStringLiteral("security-report:json"), texts.downloadJson(),
                            texts.downloadJsonTooltip(), SecurityReportFormat::json));
}

void SecurityReportHeader::paintEvent(QPaintEvent *event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    // At a height of 40 the strip covers rows 38 and 39. The colour is read at each paint, so a
    // repaint picks up a changed theme.
    painter.fillRect(QRect(0, height() - borderWidth, width(), borderWidth),
                     ThemeColors::current().borderColor());
}
