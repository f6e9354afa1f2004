/*
 * Shows the account's audit events below a box that sets their order. A change of the box stores
 * the new value and reloads: a waiting view goes up, and a detached load fetches the lines,
 * converts them and puts the list or the error in its place. The order is decided by the read
 * itself, not by sorting here. Round numbers make sure that only the latest read is shown.
 */
#include "settings/logs/AuditLogs.h"

#include "controls/CheckboxLabel.h"
#include "controls/ControlCatalogue.h"
#include "controls/LoadingIndicator.h"
#include "ffi/api/user/AccountUser.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/user/User.h"
#include "settings/logs/ActionBar.h"
#include "settings/logs/AuditLogList.h"
#include "settings/logs/LogPageContent.h"

#include <QCoro/QCoroFuture>
#include <QPointer>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

QCoro::Task<std::vector<QString>> readAudit(QPointer<User> user, bool reverse) {
    // Thrown inside the coroutine, this reaches load() at its co_await and is shown like any other
    // failed read.
    if (!user)
        throw std::runtime_error("The account has signed out.");
    QFuture<std::vector<QString>> answer = user->account().readAuditLogs(AuditLogs::limit, reverse);
    std::vector<QString> lines = co_await answer;
    co_return lines;
}

} // namespace

AuditLogs::AuditLogs(User &user, QWidget *parent)
    : QWidget(parent), _user(user), _content(new LogPageContent) {
    setObjectName(QStringLiteral("AuditLogs"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const AppLocalizations &texts = controlCatalogue(parent);
    auto *reverseBox =
        new CheckboxLabel(QStringLiteral("audit-logs:reverse"), texts.reverse(), _reverse,
                          [this](bool value) {
                              _reverse = value;
                              reload();
                          });
    auto *bar = new QWidget;
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(reverseBox);
    row->addStretch(1);
    layout->addWidget(new ActionBar(bar));
    layout->addWidget(_content, 1);
    reload();
}

void AuditLogs::reload() {
    // Raised on every reload, so that quick changes of the box leave just the last read with a
    // matching number.
    ++_round;
    auto *waiting = new QWidget;
    auto *column = new QVBoxLayout(waiting);
    // Equal stretches above and below keep the indicator in the middle of the height.
    column->addStretch(1);
    column->addWidget(new LoadingIndicator, 0, Qt::AlignCenter);
    column->addStretch(1);
    _content->setView(waiting);
    detached(load(_round, _reverse), QStringLiteral("read the audit logs"));
}

// Takes the round and order as values, fixed when the read starts, because the members may change
// while it waits.
QCoro::Task<void> AuditLogs::load(int round, bool reverse) {
    QPointer<AuditLogs> self(this);
    std::exception_ptr failure;
    std::optional<std::vector<QString>> lines;
    try {
        QCoro::Task<std::vector<QString>> reading = readAudit(QPointer<User>(&_user), reverse);
        std::vector<QString> answer = co_await reading;
        lines = std::move(answer);
    } catch (...) {
        failure = std::current_exception();
    }
    // A later read (the box changed meanwhile) replaces this one.
    if (!self || self->_round != round)
        co_return;
    const AppLocalizations &texts = controlCatalogue(self);
    if (lines)
        self->_content->setView(new AuditLogList(convertAuditLogs(*lines), texts));
    else
        self->_content->setError(failure, texts.loadAuditLogError(),
                                 QStringLiteral("audit-logs:error"));
    emit self->loaded();
}
