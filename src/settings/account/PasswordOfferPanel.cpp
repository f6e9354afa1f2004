/*
 * Offers to take over a password changed on another device. The constructor builds the controls
 * hidden and starts load; that reading and the user model's passwordOfferChanged both end in
 * present, which from then on shows or hides the panel. A click or Return starts take, which locks
 * the controls while the user model tries the password, then either reopens the field with an
 * error or reports success and updates the stored copies. Both coroutines hold the panel through a
 * QPointer and test it after waiting, because it can be destroyed in the meantime.
 */
#include "settings/account/PasswordOfferPanel.h"

#include "controls/Alert.h"
#include "controls/Toast.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/errors/ExceptionMessage.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "settings/danger_zone/DangerZoneTasks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace {

// The format is fixed to plain text because a QLabel otherwise guesses it, and markup in a device
// title or an error message would be rendered.
QLabel *plainLine(const QString &name) {
    auto *label = new QLabel;
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

PasswordOfferPanel::PasswordOfferPanel(User &user, QWidget *parent)
    : QWidget(parent), _user(&user) {
    setObjectName(QStringLiteral("password-offer"));
    const AppLocalizations &texts = AppContext::intlOf(this);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    _title = plainLine(QStringLiteral("password-offer:title"));
    column->addWidget(_title);
    QLabel *text = plainLine(QStringLiteral("password-offer:text"));
    text->setText(texts.passwordOfferText());
    column->addWidget(text);
    auto *row = new QHBoxLayout;
    _password = new QLineEdit;
    _password->setObjectName(QStringLiteral("password-offer:password"));
    _password->setEchoMode(QLineEdit::Password);
    _password->setPlaceholderText(texts.password());
    row->addWidget(_password, 1);
    _take = new QPushButton(texts.takeNewPassword());
    _take->setObjectName(QStringLiteral("password-offer:take"));
    _take->setEnabled(false);
    row->addWidget(_take);
    column->addLayout(row);
    _error = plainLine(QStringLiteral("password-offer:error"));
    _error->setVisible(false);
    column->addWidget(_error);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new Alert(content, AlertKind::warn));
    setVisible(false);

    // Clearing the field in present also arrives here, so a withdrawn offer disables the button
    // and hides an old error along with the text.
    connect(_password, &QLineEdit::textChanged, this, [this](const QString &typed) {
        _take->setEnabled(!typed.isEmpty());
        _error->setVisible(false);
    });
    // Return reaches this even when the button is disabled; the check stops an empty password and
    // a second take while one is running.
    const auto submit = [this] {
        if (_take->isEnabled())
            detached(this, take(this, _password->text()), QStringLiteral("take the new password"));
    };
    connect(_take, &QPushButton::clicked, this, submit);
    connect(_password, &QLineEdit::returnPressed, this, submit);
    connect(&user, &User::passwordOfferChanged, this, &PasswordOfferPanel::present);
    inBackground(this, load(this), QStringLiteral("read the password change offer"));
}

void PasswordOfferPanel::present(const std::optional<PasswordChangeOffer> &offer) {
    if (!offer || !_user) {
        _password->clear();
        setVisible(false);
        return;
    }
    _title->setText(
        AppContext::intlOf(this).passwordOfferTitle(_user->deviceTitle(offer->deviceId)));
    setVisible(true);
}

QCoro::Task<void> PasswordOfferPanel::load(QPointer<PasswordOfferPanel> self) {
    if (!self || !self->_user)
        co_return;
    QCoro::Task<std::optional<PasswordChangeOffer>> asking = self->_user->passwordOffer();
    const std::optional<PasswordChangeOffer> offer = co_await std::move(asking);
    if (self)
        self->present(offer);
}

// The password comes by value: it is needed again after the waits, when present may already have
// emptied the field.
QCoro::Task<void> PasswordOfferPanel::take(QPointer<PasswordOfferPanel> self, QString password) {
    if (!self || !self->_user)
        co_return;
    // The disabled button blocks Return as well, through submit. The read-only field keeps typing
    // from enabling the button again while the password is being tried.
    self->_take->setEnabled(false);
    self->_password->setReadOnly(true);
    const QPointer<User> user = self->_user;
    std::exception_ptr failure;
    try {
        QCoro::Task<void> taking = user->takePassword(password);
        co_await std::move(taking);
    } catch (...) {
        // Only stored here: the panel may be gone, so no widget is touched before the check below.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    self->_password->setReadOnly(false);
    if (failure) {
        // Nothing changed: the person may type again.
        self->_error->setText(getExceptionMessage(failure));
        self->_error->setVisible(true);
        // The field can be empty by now if the offer was withdrawn during the wait; the button
        // then stays disabled.
        self->_take->setEnabled(!self->_password->text().isEmpty());
        self->_password->setFocus();
        co_return;
    }
    const AppLocalizations &texts = AppContext::intlOf(self);
    Toast::showSuccessMessage(texts.changePasswordComplete(), self);
    // The password is this device's now: its stored copies follow, as after
    // a change made here.
    QCoro::Task<DangerZoneOutcome> copies = DangerZoneTasks::keepPasswordCopies(
        &AppContext::model(), user ? user->address() : QString(), password,
        texts.unableToStoreAccountPassword());
    const DangerZoneOutcome outcome = co_await std::move(copies);
    if (outcome.warning && self)
        Toast::showErrorMessage(*outcome.warning);
}
