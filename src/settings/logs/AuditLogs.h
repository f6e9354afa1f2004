#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

class CheckboxLabel;
class LogPageContent;
class User;

// The audit-log page: "Reverse" (ticked at first: newest first) above the
// account's last 1000 audit events, read again whenever the box changes.
class AuditLogs : public QWidget {
    Q_OBJECT
public:
    static constexpr uint16_t limit = 1000;

    explicit AuditLogs(User &user, QWidget *parent = nullptr);

    bool reverse() const { return _reverse; }

signals:
    // Each time a read has been shown (or its failure).
    void loaded();

private:
    void reload();
    QCoro::Task<void> load(int round, bool reverse);

    User &_user;
    LogPageContent *_content;
    bool _reverse = true;
    int _round = 0;
};
