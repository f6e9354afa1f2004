#include "dialogs/ConfirmWithWarning.h"

#include "controls/ControlCatalogue.h"
#include "controls/FixedOutlinedButton.h"
#include "controls/LabeledSwitch.h"
#include "l10n/AppLocalizations.h"

#include <QCoro/QCoroSignal>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLabel *secondary(const QString &text) {
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QLabel *warning(const QString &text) {
    auto *label = secondary(text);
    label->setObjectName(QStringLiteral("confirm-notice"));
    label->setStyleSheet(
        QStringLiteral("QLabel { border: 2px solid #ED951A; border-radius: 4px; padding: 8px; }"));
    return label;
}

QVBoxLayout *frame(QWidget *dialog, const QString &title) {
    dialog->setMinimumWidth(320);
    dialog->setMaximumWidth(640);
    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(16);
    auto *heading = new QLabel(title);
    heading->setObjectName(QStringLiteral("dialog-title"));
    heading->setTextFormat(Qt::PlainText);
    QFont big = heading->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    heading->setFont(big);
    column->addWidget(heading);
    return column;
}

template <typename D> void addActionRow(QVBoxLayout *column, D *dialog) {
    const AppLocalizations &messages = controlCatalogue(dialog);
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    auto *cancelButton = new FixedOutlinedButton(messages.cancel(), [dialog] { dialog->cancel(); });
    cancelButton->setObjectName(QStringLiteral("dialog-cancel"));
    auto *ok = new QPushButton(messages.ok());
    ok->setObjectName(QStringLiteral("dialog-submit"));
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, &D::submit);
    actions->addWidget(cancelButton);
    actions->addSpacing(16);
    actions->addWidget(ok);
    column->addLayout(actions);
}

// Holds a question until the shared dialog frame takes it over; Escape, the
// close button and a tap outside cancel.
template <typename D> class QuestionHost : public QDialog {
public:
    QuestionHost(QWidget *parent, D *body) : QDialog(parent), body(body) {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        body->setParent(this);
        layout->addWidget(body);
    }
    void reject() override { body->cancel(); }
    D *body;
};

template <typename D, typename Answer> QCoro::Task<Answer> ask(QWidget *parent, D *body) {
    QPointer<QuestionHost<D>> host = new QuestionHost<D>(parent, body);
    host->setModal(true);
    host->setAttribute(Qt::WA_DeleteOnClose);
    host->show();
    const Answer answer = co_await qCoro(host->body, &D::finished);
    if (host) {
        host->hide();
        host->deleteLater();
    }
    co_return answer;
}
} // namespace

ConfirmWithWarning::ConfirmWithWarning(const QString &title, const QString &text,
                                       const std::optional<QString> &notice, QWidget *parent)
    : QWidget(parent), _notice(notice.has_value()) {
    setObjectName(QStringLiteral("confirm-with-warning"));
    QVBoxLayout *column = frame(this, title);
    column->addWidget(secondary(text));
    if (notice)
        column->addWidget(warning(*notice));
    addActionRow(column, this);
}

void ConfirmWithWarning::submit() {
    if (_finished)
        return;
    _finished = true;
    emit finished(true);
}

void ConfirmWithWarning::cancel() {
    if (_finished)
        return;
    _finished = true;
    emit finished(std::nullopt);
}

ConfirmDeleteServer::ConfirmDeleteServer(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("confirm-delete-server"));
    const AppLocalizations &messages = controlCatalogue(parent);
    QVBoxLayout *column = frame(this, messages.confirmDeleteServerTitle());
    column->addWidget(secondary(messages.confirmDeleteServerText()));
    column->addWidget(warning(messages.confirmDeleteServerNotice()));
    _switch = new LabeledSwitch(messages.confirmDeleteServerAccountData(), _removeAccountData,
                                [this](bool value) { _removeAccountData = value; });
    _switch->setObjectName(QStringLiteral("delete-server-account-data"));
    column->addWidget(_switch);
    addActionRow(column, this);
}

void ConfirmDeleteServer::submit() {
    if (_finished)
        return;
    _finished = true;
    emit finished(std::pair<bool, bool>(true, _removeAccountData));
}

void ConfirmDeleteServer::cancel() {
    if (_finished)
        return;
    _finished = true;
    emit finished(std::nullopt);
}

QCoro::Task<std::optional<std::pair<bool, bool>>> confirmDeleteServer(QWidget *parent) {
    return ask<ConfirmDeleteServer, std::optional<std::pair<bool, bool>>>(
        parent, new ConfirmDeleteServer(parent));
}

QCoro::Task<std::optional<bool>> confirmRevokeDevice(QWidget *parent) {
    const AppLocalizations &messages = controlCatalogue(parent);
    return ask<ConfirmWithWarning, std::optional<bool>>(
        parent, new ConfirmWithWarning(messages.confirmRevokeDeviceTitle(),
                                       messages.confirmRevokeDeviceText(),
                                       messages.confirmRevokeDeviceNotice(), parent));
}

QCoro::Task<std::optional<bool>> confirmResetPreferences(QWidget *parent) {
    const AppLocalizations &messages = controlCatalogue(parent);
    return ask<ConfirmWithWarning, std::optional<bool>>(
        parent,
        new ConfirmWithWarning(messages.confirmResetPreferencesTitle(),
                               messages.confirmResetPreferencesText(), std::nullopt, parent));
}
