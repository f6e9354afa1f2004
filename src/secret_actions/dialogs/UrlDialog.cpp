#include "secret_actions/dialogs/UrlDialog.h"
#include "dialogs/CancelOkRow.h"

#include "controls/ControlCatalogue.h"
#include "dialogs/DialogText.h"
#include "dialogs/HostedDialog.h"
#include "forms/FormKeys.h"
#include "forms/UrlForm.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"

#include <QPointer>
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
    QPointer<UrlDialog> self(this);
    _form = new UrlForm(std::move(o), std::move(u), std::nullopt,
                        [self](UrlFormState state) -> QCoro::Task<std::optional<bool>> {
                            if (self)
                                self->finish(state.url);
                            co_return true;
                        });
    _form->setObjectName(QStringLiteral("urlForm"));
    column->addWidget(_form);

    column->addLayout(cancelOkRow(
        messages, this, [this] { cancel(); },
        [this] { detached(_form->submit(), QStringLiteral("url dialog submit")); }));
}

void UrlDialog::cancel() {
    finish(std::nullopt);
}

void UrlDialog::finish(std::optional<QString> url) {
    if (_finished)
        return;
    _finished = true;
    emit finished(std::move(url));
}

QCoro::Task<std::optional<QString>> openOtpUrlDialog(QWidget *parent) {
    auto *body = new UrlDialog(controlCatalogue(parent).importTotp(),
                               QStringList{QStringLiteral("otpauth:")}, parent);
    return showHostedDialog<QString>(QStringLiteral("url-dialog"), body);
}
