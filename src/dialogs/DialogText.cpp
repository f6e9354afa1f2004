#include "dialogs/DialogText.h"

#include "controls/Alert.h"

#include <QFont>
#include <QLabel>

QLabel *dialogTitle(const QString &text) {
    auto *title = new QLabel(text);
    title->setObjectName(QStringLiteral("dialog-title"));
    title->setTextFormat(Qt::PlainText);
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    title->setFont(big);
    return title;
}

QLabel *dialogDetail(const QString &text) {
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

Alert *dialogWarning(const QString &text) {
    auto *alert = new Alert(dialogDetail(text), AlertKind::warn);
    alert->setObjectName(QStringLiteral("confirm-notice"));
    return alert;
}
