#include "settings/logs/AuditLogs.h"

#include "controls/AsyncSnapshotError.h"
#include "controls/CheckboxLabel.h"
#include "controls/ControlCatalogue.h"
#include "controls/LoadingIndicator.h"
#include "controls/PagePadding.h"
#include "ffi/api/user/AccountUser.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/user/User.h"
#include "settings/logs/ActionBar.h"
#include "settings/logs/AuditLogList.h"

#include <QCoro/QCoroFuture>
#include <QPointer>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

QCoro::Task<std::vector<QString>> readAudit(QPointer<User> user, bool reverse) {
    if (!user)
        throw std::runtime_error("The account has signed out.");
    std::vector<QString> lines =
        co_await user->account().readAuditLogs(AuditLogs::limit, reverse);
    co_return lines;
}

} // namespace

AuditLogs::AuditLogs(User &user, QWidget *parent)
    : QWidget(parent), _user(user), _layout(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("AuditLogs"));
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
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
    _layout->addWidget(new ActionBar(bar));
    reload();
}

void AuditLogs::reload() {
    ++_round;
    auto *waiting = new QWidget;
    auto *column = new QVBoxLayout(waiting);
    column->addStretch(1);
    column->addWidget(new LoadingIndicator, 0, Qt::AlignCenter);
    column->addStretch(1);
    setContent(waiting);
    detached(load(_round, _reverse), QStringLiteral("read the audit logs"));
}

QCoro::Task<void> AuditLogs::load(int round, bool reverse) {
    QPointer<AuditLogs> self(this);
    std::exception_ptr failure;
    std::optional<std::vector<QString>> lines;
    try {
        std::vector<QString> answer = co_await readAudit(QPointer<User>(&_user), reverse);
        lines = std::move(answer);
    } catch (...) {
        failure = std::current_exception();
    }
    // A later read (the box changed meanwhile) replaces this one.
    if (!self || self->_round != round)
        co_return;
    const AppLocalizations &texts = controlCatalogue(self);
    if (lines) {
        self->setContent(new AuditLogList(convertAuditLogs(*lines), texts));
    } else {
        auto *error = new AsyncSnapshotError(failure, texts.loadAuditLogError());
        error->setObjectName(QStringLiteral("audit-logs:error"));
        auto *padded = new QWidget;
        auto *column = new QVBoxLayout(padded);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new PagePadding(error));
        column->addStretch(1);
        self->setContent(padded);
    }
    emit self->loaded();
}

void AuditLogs::setContent(QWidget *content) {
    if (_content) {
        _layout->removeWidget(_content);
        _content->deleteLater();
    }
    _content = content;
    _layout->addWidget(_content, 1);
}
