#pragma once

#include "ffi/api/types/KeyRenewalProgress.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QVBoxLayout;
class User;

// After this device revoked a device and renewed the account's keys (or
// adopted keys renewed elsewhere): a line for each other trusted device the
// core library has not yet read writing with the new keys, and a warning
// for each that sent records sealed with retired keys after it had moved
// (records the core library refused). Only the one device's lines with
// `device`, every device's without. Read when built and again after every
// sync of the user's; hidden while it has nothing to say.
class KeyRenewalNotice : public QWidget {
    Q_OBJECT
public:
    KeyRenewalNotice(User &user, std::optional<QString> device, QWidget *parent = nullptr);

    // The texts shown (keys "renewal:pending:<id>", "renewal:refused:<id>").
    static QString pendingKey(const QString &publicId);
    static QString refusedKey(const QString &publicId);
    // A reading has been shown (or found nothing to show).
    bool loaded() const { return _loaded; }

private:
    static QCoro::Task<void> load(QPointer<KeyRenewalNotice> self);
    void showProgress(const KeyRenewalProgress &progress);

    QPointer<User> _user;
    std::optional<QString> _device;
    QVBoxLayout *_column;
    bool _loading = false;
    bool _again = false;
    bool _loaded = false;
};
