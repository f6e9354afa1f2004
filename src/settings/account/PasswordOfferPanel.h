#pragma once

#include "ffi/api/types/PasswordChangeOffer.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class User;

// A password change made on another device and not yet taken here: which
// device, that this one still opens with its own password, and a field to
// type the new one. Typed right, the new password becomes this device's
// (and its stored copies follow); typed wrong, it is refused and nothing
// changes. Read when built and whenever the user model hears of an offer;
// hidden while none waits. Its controls are made once and updated in place.
class PasswordOfferPanel : public QWidget {
    Q_OBJECT
public:
    explicit PasswordOfferPanel(User &user, QWidget *parent = nullptr);

private:
    void present(const std::optional<PasswordChangeOffer> &offer);
    static QCoro::Task<void> load(QPointer<PasswordOfferPanel> self);
    static QCoro::Task<void> take(QPointer<PasswordOfferPanel> self, QString password);

    QPointer<User> _user;
    QLabel *_title;
    QLineEdit *_password;
    QPushButton *_take;
    QLabel *_error;
};
