#include "onboarding/AccountPasswordSignin.h"

#include "controls/AppIconButton.h"
#include "controls/ControlCatalogue.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "onboarding/SignIn.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QString argb(QRgb rgba) {
    return QColor::fromRgba(rgba).name(QColor::HexArgb);
}
} // namespace

AccountPasswordSignin::AccountPasswordSignin(AccountInfo account, bool configurePreferences,
                                             QWidget *parent)
    : QWidget(parent), _account(std::move(account)), _configurePreferences(configurePreferences) {
    setObjectName(QStringLiteral("account-password-signin"));
    setMaximumWidth(maxWidth);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(buildStandInPassphraseField(), 1, Qt::AlignTop);

    AppIconButton::Options submitOptions;
    // Forward points the way the text runs.
    submitOptions.icon =
        QLocale().textDirection() == Qt::RightToLeft ? forwardGlyphRtl : forwardGlyph;
    submitOptions.buttonKey = QStringLiteral("form-submit");
    submitOptions.onPressed = [this] { submit(); };
    submitOptions.color = QColor::fromRgba(lightColor);
    auto *submitButton = new AppIconButton(std::move(submitOptions), this);
    submitButton->setStyleSheet(QStringLiteral("QToolButton { background: %1; border-radius: 20px; "
                                               "border: 1px solid %3; }"
                                               "QToolButton:hover { background: %2; }")
                                    .arg(argb(fillColor), argb(hoverColor), argb(outlineColor)));
    row->addWidget(submitButton, 0, Qt::AlignTop);
    // The field takes the focus once the page is up.
    QTimer::singleShot(0, _field, qOverload<>(&QWidget::setFocus));
}

QWidget *AccountPasswordSignin::buildStandInPassphraseField() {
    const AppLocalizations &texts = controlCatalogue(parentWidget());
    auto *cell = new QWidget(this);
    cell->setObjectName(QStringLiteral("signin-form"));
    auto *column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    _field = new QLineEdit(cell);
    _field->setObjectName(QStringLiteral("password-input"));
    _field->setEchoMode(QLineEdit::Password);
    _field->setPlaceholderText(texts.signinEnterPasswordHint());
    _field->setMinimumHeight(40);
    QPalette palette = _field->palette();
    palette.setColor(QPalette::PlaceholderText, QColor::fromRgba(lightColor));
    _field->setPalette(palette);
    // The fill is the page's own deep blue: a faint outline keeps the field
    // findable.
    _field->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; "
                                         "border: 1px solid %3; border-radius: 4px; "
                                         "padding: 0 12px; }"
                                         "QLineEdit:focus { border-color: %2; }")
                              .arg(argb(fillColor), argb(lightColor), argb(outlineColor)));
    column->addWidget(_field);
    _error = new QLabel(cell);
    _error->setObjectName(QStringLiteral("password-input:error"));
    _error->setTextFormat(Qt::PlainText);
    _error->setStyleSheet(QStringLiteral("color: #FFB4AB;"));
    _error->hide();
    column->addWidget(_error);
    connect(_field, &QLineEdit::returnPressed, this, &AccountPasswordSignin::submit);
    connect(_field, &QLineEdit::textEdited, _error, &QWidget::hide);
    return cell;
}

void AccountPasswordSignin::submit() {
    if (_submitting)
        return;
    const QString password = _field->text();
    // Blank is not a password; surrounding blanks of a real one are kept.
    if (password.trimmed().isEmpty()) {
        _error->setText(controlCatalogue(this).isRequired());
        _error->show();
        return;
    }
    _error->hide();
    detached(signIn(password), QStringLiteral("sign in"));
}

QCoro::Task<void> AccountPasswordSignin::signIn(QString password) {
    QPointer<AccountPasswordSignin> self(this);
    _submitting = true;
    co_await trySignIn(_account.address, std::move(password), _configurePreferences);
    if (self)
        self->_submitting = false;
}
