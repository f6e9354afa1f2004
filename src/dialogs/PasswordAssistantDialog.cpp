#include "dialogs/PasswordAssistantDialog.h"

#include "controls/ControlCatalogue.h"
#include "controls/FixedOutlinedButton.h"
#include "forms/PasswordAssistantForm.h"
#include "l10n/AppLocalizations.h"
#include "model/AppModel.h"
#include "model/AppModelScope.h"
#include "model/PasswordAssistantState.h"

#include <QCoro/QCoroSignal>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

PasswordAssistantState &PasswordAssistantDialog::stateFor(const QWidget *widget) {
    if (AppModel *model = AppModelScope::of(widget))
        return model->passwordAssistant();
    static PasswordAssistantState processState;
    return processState;
}

PasswordAssistantDialog::PasswordAssistantDialog(PasswordAssistantState &state, bool pin,
                                                 QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("password-assistant-dialog"));
    setMinimumWidth(minimumWidth);
    setMaximumWidth(maximumWidth);
    const AppLocalizations &messages = controlCatalogue(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(16);
    PasswordAssistantForm::Options o;
    o.state = &state;
    o.onChanged = [this](const QString &text) { _value = text; };
    if (pin) {
        o.generatorType = GeneratorType::numbers;
        o.minLength = 4;
        o.length = 6;
    }
    _form = new PasswordAssistantForm(std::move(o));
    column->addWidget(_form, 1);
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    auto *cancelButton = new FixedOutlinedButton(messages.cancel(), [this] { cancel(); });
    cancelButton->setObjectName(QStringLiteral("dialog-cancel"));
    auto *useButton = new QPushButton(messages.use());
    useButton->setObjectName(QStringLiteral("dialog-submit"));
    useButton->setDefault(true);
    connect(useButton, &QPushButton::clicked, this, &PasswordAssistantDialog::use);
    actions->addWidget(cancelButton);
    actions->addSpacing(16);
    actions->addWidget(useButton);
    column->addLayout(actions);
}

void PasswordAssistantDialog::use() {
    if (_finished)
        return;
    _finished = true;
    emit finished(_value);
}

void PasswordAssistantDialog::cancel() {
    if (_finished)
        return;
    _finished = true;
    emit finished(std::nullopt);
}

namespace {
// Holds the assistant until the shared dialog frame takes it over; Escape,
// the close button and a tap outside count as Cancel.
class AssistantHost : public QDialog {
public:
    AssistantHost(QWidget *parent, bool pin) : QDialog(parent) {
        setWindowTitle(controlCatalogue(parent).passwordAssistantTooltip());
        body = new PasswordAssistantDialog(PasswordAssistantDialog::stateFor(parent), pin, this);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(body);
    }
    void reject() override { body->cancel(); }
    PasswordAssistantDialog *body;
};

QCoro::Task<std::optional<QString>> openAssistant(QWidget *parent, bool pin) {
    QPointer<AssistantHost> host = new AssistantHost(parent, pin);
    host->setModal(true);
    host->setAttribute(Qt::WA_DeleteOnClose);
    host->show();
    const std::optional<QString> value =
        co_await qCoro(host->body, &PasswordAssistantDialog::finished);
    if (host) {
        host->hide();
        host->deleteLater();
    }
    co_return value;
}
} // namespace

QCoro::Task<std::optional<QString>> openPasswordAssistant(QWidget *parent) {
    return openAssistant(parent, false);
}

QCoro::Task<std::optional<QString>> openPinAssistant(QWidget *parent) {
    return openAssistant(parent, true);
}
