/*
 * Sets up the error bar with fixed colours and one button, whose click is passed on as
 * dismissed().
 */
#include "controls/MiniBanner.h"

#include "controls/MessageCase.h"

#include <QPushButton>

MiniBanner::MiniBanner(const QString &message, const QString &dismissLabel, QWidget *parent)
    : MessageBar(background, errorIcon, textColor, MessageCase::sentenceCase(message), parent) {
    setObjectName(QStringLiteral("banner"));
    // Replaces the base's style sheet, including its rounded corners.
    setStyleSheet(QStringLiteral("MiniBanner { background: %1; }").arg(background.name()));
    QPushButton *dismiss = addAction(dismissLabel, QStringLiteral("banner:dismiss"));
    connect(dismiss, &QPushButton::clicked, this, &MiniBanner::dismissed);
}
