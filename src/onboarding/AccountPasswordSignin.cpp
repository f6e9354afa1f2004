/*
 * Puts a passphrase form and an arrow button in one row and runs the sign-in behind them. The
 * button calls submit(), which starts the form's own submission; the form then hands its state to
 * the callback given here, and that starts signInWith(). The coroutine awaits trySignIn() and, if
 * the widget still exists, calls offerAnotherTry() to ready the field for the next attempt.
 */
#include "onboarding/AccountPasswordSignin.h"

#include "controls/AppIconButton.h"
#include "controls/ControlCatalogue.h"
#include "forms/FormKeys.h"
#include "forms/PassphraseField.h"
#include "forms/PassphraseForm.h"
#include "forms/PassphraseFormCell.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "onboarding/SignIn.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPointer>

namespace {
// HexArgb writes the alpha first, as style sheets expect it: 0x665C6F9E becomes #665c6f9e.
QString argb(QRgb rgba) {
    return QColor::fromRgba(rgba).name(QColor::HexArgb);
}

// A plain function, so that its frame holds its own copies.
QCoro::Task<std::optional<bool>> signInWith(QPointer<AccountPasswordSignin> view, QString address,
                                            QString password, bool configurePreferences) {
    co_await trySignIn(std::move(address), std::move(password), configurePreferences);
    // The widget may be destroyed while the sign-in is awaited, so the guarded pointer is tested
    // only afterwards.
    if (view)
        view->offerAnotherTry();
    // True says that the attempt ran to its end, not that it succeeded; a refusal shows only in
    // the field still being visible.
    co_return true;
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

    FormWidgetState::Options options;
    options.formKey = &FormKeys::signinPassphraseFormKey();
    options.key = &FormKeys::loginPassphraseForm();
    options.autofocusField = QStringLiteral("passphrase");
    options.submitEnabled = true;
    // The arrow button below takes the place of the form's own actions.
    options.showActions = false;
    PassphraseForm::PassOptions pass;
    pass.hintText = controlCatalogue(parent).signinEnterPasswordHint();
    pass.onDarkSurface = true;
    // The callback captures copies and a guarded pointer instead of this, so that nothing it
    // passes on depends on the widget's lifetime.
    const QString address = _account.address;
    const bool keepPassword = _configurePreferences;
    QPointer<AccountPasswordSignin> self(this);
    _form = new PassphraseForm(
        std::move(options), pass, std::nullopt,
        [self, address, keepPassword](PassphraseFormState state) {
            return signInWith(self, address, std::move(state.passphrase), keepPassword);
        },
        this);
    row->addWidget(_form, 1, Qt::AlignTop);

    AppIconButton::Options submitOptions;
    // Forward points the way the text runs.
    submitOptions.icon =
        QLocale().textDirection() == Qt::RightToLeft ? forwardGlyphRtl : forwardGlyph;
    submitOptions.buttonKey = QStringLiteral("form-submit");
    submitOptions.onPressed = [this] { submit(); };
    submitOptions.color = QColor::fromRgba(lightColor);
    auto *submitButton = new AppIconButton(std::move(submitOptions), this);
    // The arguments follow the placeholder numbers, not their order in the text: %3, the border,
    // stands before %2, the hover fill.
    submitButton->setStyleSheet(QStringLiteral("QToolButton { background: %1; border-radius: 20px; "
                                               "border: 1px solid %3; }"
                                               "QToolButton:hover { background: %2; }")
                                    .arg(argb(fillColor), argb(hoverColor), argb(outlineColor)));
    row->addWidget(submitButton, 0, Qt::AlignTop);
}

void AccountPasswordSignin::offerAnotherTry() {
    // Signed in, the page is hidden and nothing is left to do.
    PassphraseField *field = _form->cell()->passphraseField();
    if (!field || !field->isVisible())
        return;
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

void AccountPasswordSignin::submit() {
    // The form answers false at once while a submission still runs.
    detached(_form->submit(), QStringLiteral("sign in"));
}
