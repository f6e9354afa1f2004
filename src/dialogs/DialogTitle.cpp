/*
 * Makes the heading label of a dialog, as plain text in an enlarged copy of the label's own font.
 */
#include "dialogs/DialogTitle.h"

#include <QFont>
#include <QLabel>

QLabel *dialogTitle(const QString &text) {
    auto *title = new QLabel(text);
    title->setObjectName(QStringLiteral("dialog-title"));
    title->setTextFormat(Qt::PlainText);
    QFont big = title->font();
    // A 10 point font becomes 14 points.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    title->setFont(big);
    return title;
}
