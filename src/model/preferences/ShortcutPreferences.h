#pragma once

#include "ffi/api/types/SecretType.h"
#include "model/Notifier.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

class AccountPreferences;

// The secret types hidden from the new-secret shortcut menu, each by its
// text form ("SecretType.note").
class ShortcutPreferences : public Notifier {
    Q_OBJECT
public:
    explicit ShortcutPreferences(AccountPreferences &preferences, QObject *parent = nullptr);

    const QStringList &hidden() const { return _hidden; }

    // The shortcut menu's kinds in menu order.
    static QList<SecretType> getShortcutKinds();
    // The kinds that are not hidden, in menu order.
    QList<SecretType> getActiveKinds() const;

    // The stored list, or none hidden; does not notify.
    QCoro::Task<void> loadPreferences(QString address);
    // Hides (enabled false) or shows a type on top of the stored list read
    // afresh; a type is listed at most once, and showing removes its first
    // entry. Always writes the list and notifies.
    QCoro::Task<void> setTypeEnabled(QString address, QString typeText, bool enabled);
    // Removes the stored list, hides nothing and notifies.
    QCoro::Task<void> resetPreferences(QString address);

private:
    AccountPreferences &_preferences;
    QStringList _hidden;
};
