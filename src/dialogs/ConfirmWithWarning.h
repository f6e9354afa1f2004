#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

#include <optional>

class LabeledSwitch;

// A yes-or-no question with an optional warning box.
class ConfirmWithWarning : public QWidget {
    Q_OBJECT
public:
    // The buttons' texts in place of "Ok" and "Cancel".
    struct Labels {
        std::optional<QString> submit;
        std::optional<QString> cancel;
    };

    ConfirmWithWarning(const QString &title, const QString &text,
                       const std::optional<QString> &notice, QWidget *parent = nullptr,
                       Labels labels = {});

    bool hasNotice() const { return _notice; }

signals:
    // True when confirmed, nothing when cancelled.
    void finished(std::optional<bool> answer);

public slots:
    void submit();
    void cancel();

private:
    bool _notice;
    bool _finished = false;
};

// "Delete Server": the question and whether to remove the account's data
// from the server too (on at first).
class ConfirmDeleteServer : public QWidget {
    Q_OBJECT
public:
    explicit ConfirmDeleteServer(QWidget *parent = nullptr);

    bool removeAccountData() const { return _removeAccountData; }
    LabeledSwitch *accountDataSwitch() const { return _switch; }

signals:
    void finished(std::optional<std::pair<bool, bool>> answer);

public slots:
    void submit();
    void cancel();

private:
    bool _removeAccountData = true;
    LabeledSwitch *_switch;
    bool _finished = false;
};

// "Revoke Device": the question, what revoking does and does not do, and
// whether to renew the account's keys too (on at first).
class ConfirmRevokeDevice : public QWidget {
    Q_OBJECT
public:
    explicit ConfirmRevokeDevice(QWidget *parent = nullptr);

    LabeledSwitch *renewKeysSwitch() const { return _switch; }

signals:
    void finished(std::optional<bool> renewKeys);

public slots:
    void submit();
    void cancel();

private:
    bool _renewKeys = true;
    LabeledSwitch *_switch;
    bool _finished = false;
};

QCoro::Task<std::optional<std::pair<bool, bool>>> confirmDeleteServer(QWidget *parent);
// Nothing when cancelled; else whether the account's keys are renewed too.
QCoro::Task<std::optional<bool>> confirmRevokeDevice(QWidget *parent);
QCoro::Task<std::optional<bool>> confirmResetPreferences(QWidget *parent);
// Asks before unsaved changes are thrown away: true to discard them; false
// to keep editing ("Keep editing", Escape or a tap outside).
QCoro::Task<bool> confirmDiscardChanges(QWidget *parent);
