#include "DangerZoneShots.h"

#include "Shot.h"

#include "model/Detached.h"
#include "navigation/RootNavigator.h"
#include "settings/danger_zone/DangerZoneDialogs.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

QCoro::Task<void> openDangerZoneDialog(QString which, QString step) {
    QCoro::Task<void> (*opener)() = nullptr;
    if (which == QStringLiteral("change-password"))
        opener = &openChangePasswordDialog;
    else if (which == QStringLiteral("update-cipher"))
        opener = &openUpdateCipherDialog;
    else if (which == QStringLiteral("compact-account"))
        opener = &openCompactAccountDialog;
    else if (which == QStringLiteral("delete-account"))
        opener = &openDeleteAccountDialog;
    if (!opener)
        co_return;
    detached(opener(), QStringLiteral("danger-zone dialog"));
    co_await Shot::settle(400);
    if (step != QStringLiteral("next"))
        co_return;
    QWidget *dialog =
        RootNavigator::main()->window()->findChild<QWidget *>(which + QStringLiteral("-dialog"));
    if (!dialog)
        co_return;
    // Typed, as a person would, so that the form takes the value.
    if (auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("password-input"))) {
        field->setFocus();
        for (const QChar c : QStringLiteral("correct horse battery staple")) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(field, &press);
        }
    }
    if (auto *next = dialog->findChild<QPushButton *>(QStringLiteral("form-submit")))
        next->click();
    co_await Shot::settle(800);
}
