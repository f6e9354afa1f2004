#include "secret_actions/dialogs/RotatePasswordDialog.h"

#include "controls/Alert.h"
#include "controls/ControlCatalogue.h"
#include "dialogs/CancelOkRow.h"
#include "dialogs/DialogText.h"
#include "dialogs/HostedDialog.h"
#include "ffi/api/types/PasswordGenerator.h"
#include "forms/FormKeys.h"
#include "forms/RotatePasswordForm.h"
#include "l10n/AppLocalizations.h"
#include "model/CoreCalls.h"

#include <QCoro/QCoroFuture>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

RotatePasswordDialog::RotatePasswordDialog(QString currentPassword, GeneratedPassword suggestion,
                                           QString name, std::optional<QString> website,
                                           QWidget *parent)
    : QWidget(parent), _chosen(suggestion) {
    setObjectName(QStringLiteral("rotate-password-dialog"));
    setMinimumWidth(minimumWidth);
    setMaximumWidth(maximumWidth);
    const AppLocalizations &messages = controlCatalogue(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(16);
    column->addWidget(dialogTitle(messages.rotatePasswordTitle()));

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("page-scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("RotatePasswordView"));
    auto *viewColumn = new QVBoxLayout(view);
    viewColumn->setContentsMargins(0, 0, 0, 0);
    viewColumn->setSpacing(16);

    FormWidgetState::Options o;
    o.formKey = &FormKeys::rotatePasswordFormKey();
    o.autofocusField = QStringLiteral("new-password");
    RotatePasswordFormState initial{name, currentPassword, website, suggestion.password};
    QPointer<RotatePasswordDialog> self(this);
    _form = new RotatePasswordForm(
        std::move(o), suggestion, [this](const GeneratedPassword &p) { choose(p); }, initial,
        [self](RotatePasswordFormState state) -> QCoro::Task<std::optional<bool>> {
            // The keyboard's submit: the form has checked that the new
            // password is there.
            if (self && state.newPassword && !state.newPassword->isEmpty())
                self->finish(*state.newPassword);
            co_return true;
        },
        view);
    viewColumn->addWidget(_form);
    viewColumn->addWidget(new Alert(messages.rotatePasswordNotice(), AlertKind::info));
    viewColumn->addStretch(1);
    scroll->setWidget(view);
    // The whole view while the window has room; it scrolls only in a short
    // window.
    const QSize wanted = view->sizeHint();
    scroll->setMinimumSize(std::min(wanted.width(), maximumWidth - 48),
                           std::min(wanted.height(), 440));
    column->addWidget(scroll, 1);

    column->addLayout(cancelOkRow(
        messages, this, [this] { cancel(); }, [this] { save(); }, messages.save()));
    _save = findChild<QPushButton *>(QStringLiteral("dialog-submit"));
    _save->setEnabled(!_chosen.password.isEmpty());
}

void RotatePasswordDialog::choose(const GeneratedPassword &password) {
    _chosen = password;
    // An emptied field would store an empty password.
    _save->setEnabled(!_chosen.password.isEmpty());
}

void RotatePasswordDialog::save() {
    if (_chosen.password.isEmpty())
        return;
    finish(_chosen.password);
}

void RotatePasswordDialog::cancel() {
    finish(std::nullopt);
}

void RotatePasswordDialog::finish(std::optional<QString> password) {
    if (_finished)
        return;
    _finished = true;
    emit finished(std::move(password));
}

QCoro::Task<std::optional<QString>> openRotatePasswordDialog(QWidget *parent,
                                                             QString currentPassword, QString name,
                                                             std::optional<QString> website) {
    Q_UNUSED(parent)
    PasswordGenerator generator;
    generator.kind = GeneratorType::lettersNumbers;
    generator.length = 16;
    generator.count = 1;
    const std::vector<GeneratedPassword> suggestions =
        co_await CoreCalls::instance().generatePasswordList(generator);
    if (suggestions.empty())
        throw std::runtime_error("no password was generated");
    const GeneratedPassword suggestion = suggestions.front();
    // Built before the wait: GCC 12 destroys a capturing lambda made inside
    // a co_await expression twice.
    QCoro::Task<std::optional<QString>> showing =
        showGuardedHostedDialog<QString, RotatePasswordDialog>(
            QStringLiteral("rotate-password"),
            [currentPassword, suggestion, name, website](QWidget *scope) {
                return new RotatePasswordDialog(currentPassword, suggestion, name, website, scope);
            },
            DialogRoute::Kind::general);
    std::optional<QString> chosen = co_await std::move(showing);
    co_return chosen;
}
