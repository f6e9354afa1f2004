/*
 * Asks for one URL and reports the outcome through the finished signal: the URL, or nothing on
 * cancel. OK does not read the field itself; it submits the form, whose callback passes the URL to
 * finish(). Cancel goes to the same finish(), which lets the first outcome through and drops later
 * ones.
 */
#include "dialogs/UrlDialog.h"

#include "controls/ControlCatalogue.h"
#include "controls/FixedOutlinedButton.h"
#include "dialogs/DialogText.h"
#include "dialogs/HostedDialog.h"
#include "forms/FormKeys.h"
#include "forms/UrlForm.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

UrlDialog::UrlDialog(QString title, QStringList schemes, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("url-dialog"));
    setMinimumWidth(minimumWidth);
    const AppLocalizations &messages = controlCatalogue(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(16);
    column->addWidget(dialogTitle(title));

    FormWidgetState::Options o;
    o.formKey = &FormKeys::urlFormKey();
    o.key = &FormKeys::urlForm();
    o.autofocusField = QStringLiteral("url");
    UrlForm::UrlOptions u;
    u.schemes = std::move(schemes);
    // The form's callback holds a guarded pointer, so a submit that completes after the dialog is
    // destroyed skips finish() instead of using a dead object.
    QPointer<UrlDialog> self(this);
    _form = new UrlForm(std::move(o), std::move(u), std::nullopt,
                        [self](UrlFormState state) -> QCoro::Task<std::optional<bool>> {
                            if (self)
                                self->finish(state.url);
                            co_return true;
                        });
    _form->setObjectName(QStringLiteral("urlForm"));
    column->addWidget(_form);

    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    auto *cancelButton = new FixedOutlinedButton(messages.cancel(), [this] { cancel(); });
    cancelButton->setObjectName(QStringLiteral("dialog-cancel"));
    auto *ok = new QPushButton(messages.ok());
    ok->setObjectName(QStringLiteral("dialog-submit"));
    ok->setDefault(true);
    // This only starts the submit and does not wait for it. The dialog finishes when the form runs
    // the callback above, so a click alone does not report a URL.
    connect(ok, &QPushButton::clicked, this,
            [this] { detached(_form->submit(), QStringLiteral("url dialog submit")); });
    actions->addWidget(cancelButton);
    actions->addSpacing(16);
    actions->addWidget(ok);
    column->addLayout(actions);
}

void UrlDialog::cancel() {
    finish(std::nullopt);
}

void UrlDialog::finish(std::optional<QString> url) {
    if (_finished)
        return;
    // Set before the signal goes out, so a slot that leads back here, for instance through
    // cancel(), cannot emit a second result.
    _finished = true;
    emit finished(std::move(url));
}

// Not a coroutine itself: it builds the dialog at once and returns the task of the hosted dialog
// for the caller to await. The form is given "otpauth:" as its one scheme.
QCoro::Task<std::optional<QString>> openOtpUrlDialog(QWidget *parent) {
    auto *body = new UrlDialog(controlCatalogue(parent).importTotp(),
                               QStringList{QStringLiteral("otpauth:")}, parent);
    return showHostedDialog<QString>(QStringLiteral("url-dialog"), body);
}
