/*
 * Asks the user to confirm an action, with three dialog bodies that differ in their extra switches
 * and checkboxes. Each body builds its questions, lets frame() add the title and buttons, and
 * emits finished once, with an answer or with nothing when cancelled. The free functions at the
 * end return a task for that answer. Deleting a server, revoking a device and resetting
 * preferences go through askGuarded(), which takes a builder to be called with a scope widget;
 * discarding changes goes through ask() with a body made at once.
 */
#include "dialogs/ConfirmWithWarning.h"
#include "dialogs/HostedDialog.h"

#include "controls/Alert.h"
#include "controls/CheckboxLabel.h"
#include "controls/ControlCatalogue.h"
#include "controls/LabeledSwitch.h"
#include "dialogs/CancelOkRow.h"
#include "dialogs/DialogColumn.h"
#include "dialogs/DialogText.h"
#include "l10n/AppLocalizations.h"

#include <QCoro/QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {
// The title, the body (the questions and warnings, scrolled when they are
// longer than the window allows) and the action row.
template <typename D>
void frame(D *dialog, const QString &title, QWidget *body,
           const ConfirmWithWarning::Labels &labels = {}) {
    // Reaches each body through its own cancel() and submit(), as the three classes share no base
    // with these methods. The scrolled body has the stretch, so it gets the spare height while the
    // title and buttons keep theirs, and the dialog's 320 to 640 width range is passed on to it.
    dialog->setMinimumWidth(320);
    dialog->setMaximumWidth(640);
    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(16);
    column->addWidget(dialogTitle(title));
    column->addWidget(DialogColumn::scrolled(body, 320, 640), 1);
    column->addLayout(cancelOkRow(
        controlCatalogue(dialog), dialog, [dialog] { dialog->cancel(); },
        [dialog] { dialog->submit(); }, labels.submit, labels.cancel));
}

QVBoxLayout *bodyColumn(QWidget *body) {
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    return column;
}

template <typename D, typename Answer> QCoro::Task<Answer> ask(QString name, D *body) {
    // The host takes the bare type, so the optional is stripped: for std::optional<bool> it is
    // called with bool.
    return showHostedDialog<typename Answer::value_type>(std::move(name), body);
}

// A confirmation about the signed-in account, built inside its user guard.
template <typename D, typename Answer, typename Build>
QCoro::Task<Answer> askGuarded(QString name, Build build) {
    return showGuardedHostedDialog<typename Answer::value_type, D>(std::move(name),
                                                                   std::move(build));
}
} // namespace

ConfirmWithWarning::ConfirmWithWarning(const QString &title, const QString &text,
                                       const std::optional<QString> &notice, QWidget *parent,
                                       Labels labels)
    : QWidget(parent), _notice(notice.has_value()) {
    setObjectName(QStringLiteral("confirm-with-warning"));
    auto *body = new QWidget;
    QVBoxLayout *column = bodyColumn(body);
    column->addWidget(dialogDetail(text));
    if (notice)
        column->addWidget(dialogWarning(*notice));
    frame(this, title, body, labels);
}

void ConfirmWithWarning::submit() {
    if (_finished)
        return;
    // Set before the signal, so a second click or a cancel from a slot cannot send another answer.
    // A confirmed answer is true; false is not sent.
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
    auto *body = new QWidget;
    QVBoxLayout *column = bodyColumn(body);
    column->addWidget(dialogDetail(messages.confirmDeleteServerText()));
    column->addWidget(dialogWarning(messages.confirmDeleteServerNotice()));
    _switch = new LabeledSwitch(messages.confirmDeleteServerAccountData(), _removeAccountData,
                                [this](bool value) { _removeAccountData = value; });
    _switch->setObjectName(QStringLiteral("delete-server-account-data"));
    column->addWidget(_switch);
    frame(this, messages.confirmDeleteServerTitle(), body);
}

void ConfirmDeleteServer::submit() {
    if (_finished)
        return;
    _finished = true;
    // The first value is true for any confirmation and the second is the switch: confirming with
    // it off gives {true, false}, while cancelling gives nothing at all.
    emit finished(std::pair<bool, bool>(true, _removeAccountData));
}

void ConfirmDeleteServer::cancel() {
    if (_finished)
        return;
    _finished = true;
    emit finished(std::nullopt);
}

// `_chosen` is sized from the member, since the parameter has been moved from by then. That relies
// on `_introduced` being declared before `_chosen`, as members are initialized in declaration
// order.
ConfirmRevokeDevice::ConfirmRevokeDevice(QWidget *parent, std::vector<RevokeCandidate> introduced)
    : QWidget(parent), _introduced(std::move(introduced)), _chosen(_introduced.size(), false) {
    setObjectName(QStringLiteral("confirm-revoke-device"));
    const AppLocalizations &messages = controlCatalogue(parent);
    auto *body = new QWidget;
    QVBoxLayout *column = bodyColumn(body);
    column->addWidget(dialogDetail(messages.confirmRevokeDeviceText() + QLatin1Char('\n') +
                                   messages.confirmRevokeDeviceEffect()));
    column->addWidget(dialogWarning(messages.confirmRevokeDeviceNotice()));
    _switch = new LabeledSwitch(messages.confirmRevokeDeviceRenewKeys(), _renewKeys,
                                [this](bool value) {
                                    // The callback uses `_switch`, which is assigned only when the
                                    // constructor call has returned, so it must not run before
                                    // that.
                                    _renewKeys = value;
                                    _switch->setValue(value);
                                });
    _switch->setObjectName(QStringLiteral("revoke-device-renew-keys"));
    column->addWidget(_switch);
    if (!_introduced.empty()) {
        auto *introducedBox = new QWidget;
        introducedBox->setObjectName(QStringLiteral("revoke-device-introduced"));
        auto *rows = new QVBoxLayout(introducedBox);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(4);
        rows->addWidget(dialogDetail(messages.confirmRevokeDeviceIntroduced()));
        // Row i, `_introduced[i]` and `_chosen[i]` belong together; the captured index stays right
        // because neither vector changes size after construction. The public id in the object
        // names tells devices with equal names apart.
        for (size_t i = 0; i < _introduced.size(); ++i) {
            const QString key =
                QStringLiteral("revoke-device-introduced:") + _introduced[i].publicId;
            auto *row = new CheckboxLabel(key, _introduced[i].name, false,
                                          [this, i](bool value) { _chosen[i] = value; });
            row->setObjectName(key + QStringLiteral(":row"));
            rows->addWidget(row);
            auto *seen = dialogDetail(_introduced[i].seen);
            seen->setObjectName(key + QStringLiteral(":seen"));
            rows->addWidget(seen);
        }
        column->addWidget(introducedBox);
    }
    frame(this, messages.confirmRevokeDeviceTitle(), body);
}

void ConfirmRevokeDevice::submit() {
    if (_finished)
        return;
    _finished = true;
    RevokeDeviceAnswer answer{.renewKeys = _renewKeys, .alsoRevoke = {}};
    // Ids are gathered in list order: of three devices with only the second checked, `alsoRevoke`
    // holds that one id. With none checked it stays empty.
    for (size_t i = 0; i < _introduced.size(); ++i)
        if (_chosen[i])
            answer.alsoRevoke << _introduced[i].publicId;
    emit finished(std::move(answer));
}

void ConfirmRevokeDevice::cancel() {
    if (_finished)
        return;
    _finished = true;
    emit finished(std::nullopt);
}

QCoro::Task<std::optional<std::pair<bool, bool>>> confirmDeleteServer(QWidget *parent) {
    // The body's parent is the scope widget that the helper gives the builder, not `parent`.
    Q_UNUSED(parent)
    return askGuarded<ConfirmDeleteServer, std::optional<std::pair<bool, bool>>>(
        QStringLiteral("delete-server"),
        [](QWidget *scope) { return new ConfirmDeleteServer(scope); });
}

QCoro::Task<std::optional<bool>> confirmRevokeDevice(QWidget *parent) {
    // The empty list selects the two-argument overload and leaves out the section on introduced
    // devices.
    QCoro::Task<std::optional<RevokeDeviceAnswer>> asking = confirmRevokeDevice(parent, {});
    const std::optional<RevokeDeviceAnswer> answer = co_await std::move(asking);
    // An empty answer and false differ: false means confirmed without renewing the keys.
    co_return answer ? std::optional(answer->renewKeys) : std::nullopt;
}

QCoro::Task<std::optional<RevokeDeviceAnswer>>
confirmRevokeDevice(QWidget *parent, std::vector<RevokeCandidate> introduced) {
    Q_UNUSED(parent)
    return askGuarded<ConfirmRevokeDevice, std::optional<RevokeDeviceAnswer>>(
        QStringLiteral("revoke-device"), [introduced = std::move(introduced)](QWidget *scope) {
            // The builder owns the list and copies it into the body, so a further call would still
            // find it filled.
            return new ConfirmRevokeDevice(scope, introduced);
        });
}

QCoro::Task<std::optional<bool>> confirmResetPreferences(QWidget *parent) {
    const AppLocalizations &messages = controlCatalogue(parent);
    // The strings are held by the builder itself, which then needs neither `parent` nor the
    // catalogue when it is called.
    return askGuarded<ConfirmWithWarning, std::optional<bool>>(
        QStringLiteral("reset-preferences"),
        [title = messages.confirmResetPreferencesTitle(),
         text = messages.confirmResetPreferencesText()](QWidget *scope) {
            return new ConfirmWithWarning(title, text, std::nullopt, scope);
        });
}

QCoro::Task<bool> confirmDiscardChanges(QWidget *parent) {
    const AppLocalizations &messages = controlCatalogue(parent);
    // Labels are given by position, submit first: discarding is the confirming button and keeping
    // on editing the cancelling one.
    auto *body = new ConfirmWithWarning(messages.discardChangesTitle(),
                                        messages.discardChangesText(), std::nullopt, parent,
                                        {messages.discardChanges(), messages.keepEditing()});
    body->setObjectName(QStringLiteral("confirm-discard-changes"));
    const std::optional<bool> answer =
        co_await ask<ConfirmWithWarning, std::optional<bool>>(QStringLiteral("discard-changes"),
                                                              body);
    // Having no answer counts as false, so the changes are given up only on an explicit
    // confirmation.
    co_return answer.value_or(false);
}
