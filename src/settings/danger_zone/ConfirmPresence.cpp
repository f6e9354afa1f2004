/*
 * Lays out the password check that opens a flow: account, explanation, password form, notice and
 * Next button. Next clears the old error and submits the form; the form's onFailure handler puts
 * the wrong-password message in the banner, while onVerified goes to the caller's own callback.
 * Both handlers here hold the banner as a plain pointer, so it must outlive this view.
 */
#include "settings/danger_zone/ConfirmPresence.h"

#include "controls/Alert.h"
#include "controls/ControlCatalogue.h"
#include "forms/FormActions.h"
#include "forms/PassphraseForm.h"
#include "forms/VerifyPassphraseForm.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/ports/BannerPresenter.h"
#include "settings/danger_zone/CurrentAccountInfo.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

ConfirmPresence::ConfirmPresence(Options options, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("confirm-presence"));
    const AppLocalizations &texts = controlCatalogue(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->setAlignment(Qt::AlignTop);
    // Without a user only the account box is left out; the form is still built.
    if (options.user)
        column->addWidget(new CurrentAccountInfo(*options.user));

    auto *text = new QLabel(options.text);
    text->setObjectName(QStringLiteral("danger-zone:text"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    column->addWidget(text);

    VerifyPassphraseForm::Options verify;
    verify.onVerified = std::move(options.onVerified);
    BannerPresenter *banner = options.banner;
    // Copied into the handler, so a later failure needs no catalogue lookup.
    const QString wrong = texts.passwordIsNotCorrect();
    verify.onFailure = [banner, wrong] {
        if (banner)
            banner->showErrorMessage(wrong);
    };
    verify.user = options.user;
    verify.banner = banner;
    _form = new VerifyPassphraseForm(std::move(verify), this);
    column->addWidget(_form);

    column->addWidget(new Alert(texts.dangerZoneCheck(), AlertKind::info));

    _next = new QPushButton(texts.next());
    _next->setObjectName(QStringLiteral("form-submit"));
    _next->setDefault(true);
    QPointer<VerifyPassphraseForm> form(_form);
    connect(_next, &QPushButton::clicked, this, [form, banner] {
        if (!form)
            return;
        // A message from an earlier try would otherwise stay up while the new one is being
        // checked.
        if (banner)
            banner->remove();
        detached(form, form->form()->submit(), QStringLiteral("verify account password"));
    });
    column->addWidget(new FormActions(_next));
}
