#include "settings/dialogs/RenameServerDialog.h"

#include "controls/ControlCatalogue.h"
#include "dialogs/BeforeShowDialog.h"
#include "dialogs/CancelOkRow.h"
#include "dialogs/DialogText.h"
#include "dialogs/HostedDialog.h"
#include "forms/FormKeys.h"
#include "forms/NameForm.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

RenameServerDialog::RenameServerDialog(const QString &currentName, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("rename-server-dialog"));
    setMinimumWidth(minimumWidth);
    const AppLocalizations &texts = controlCatalogue(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(16);
    column->addWidget(dialogTitle(texts.renameServerTitle()));

    FormWidgetState::Options o;
    o.formKey = &FormKeys::renameServerFormKey();
    o.key = &FormKeys::renameServerForm();
    o.autofocusField = QStringLiteral("name");
    NameForm::NameOptions n;
    n.label = texts.serverNameLabel();
    QPointer<RenameServerDialog> self(this);
    _form = new NameForm(o, n, NameFormState{currentName},
                         [self](NameFormState state) -> QCoro::Task<std::optional<bool>> {
                             if (self)
                                 self->finish(state.name);
                             co_return true;
                         });
    _form->setObjectName(QStringLiteral("renameServerForm"));
    column->addWidget(_form);

    column->addLayout(cancelOkRow(
        texts, this, [this] { cancel(); },
        [this] { detached(_form->submit(), QStringLiteral("rename server")); }));
}

void RenameServerDialog::cancel() {
    finish(std::nullopt);
}

void RenameServerDialog::finish(std::optional<QString> name) {
    if (_finished)
        return;
    _finished = true;
    emit finished(std::move(name));
}

QCoro::Task<std::optional<QString>> openRenameServerDialog(QWidget *parent, QString currentName) {
    Q_UNUSED(parent)
    return showGuardedHostedDialog<QString, RenameServerDialog>(
        QStringLiteral("rename-server"),
        [currentName](QWidget *scope) { return new RenameServerDialog(currentName, scope); });
}

QCoro::Task<std::optional<QString>> openServerUrlDialog(QWidget *parent, UrlDialog::Apply add) {
    return showGuardedHostedDialog<QString, UrlDialog>(
        QStringLiteral("server-url"),
        [title = controlCatalogue(parent).serverUrl(), add = std::move(add)](QWidget *scope) {
            auto *body =
                new UrlDialog(title,
                              QStringList{QStringLiteral("https:"), QStringLiteral("http:"),
                                          QStringLiteral("file:")},
                              scope);
            body->setApply(add);
            return body;
        });
}
