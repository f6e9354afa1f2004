#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

#include <QStringList>

#include <optional>
#include <vector>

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

// A device the one being revoked brought into the account, as the
// confirmation names it: its name, and when it joined and was last seen.
struct RevokeCandidate {
    QString publicId;
    QString name;
    QString seen;
};

// What a confirmed revoke asks for: whether the account's keys are renewed
// and the introduced devices revoked with it, by public id.
struct RevokeDeviceAnswer {
    bool renewKeys = true;
    QStringList alsoRevoke;
};

// "Revoke Device": the question, what revoking does and does not do,
// whether to renew the account's keys too (on at first) and, when the
// device brought others in, each of them to revoke with it (none checked
// at first: a device brought in by a lost one is not lost itself).
class ConfirmRevokeDevice : public QWidget {
    Q_OBJECT
public:
    explicit ConfirmRevokeDevice(QWidget *parent = nullptr,
                                 std::vector<RevokeCandidate> introduced = {});

    LabeledSwitch *renewKeysSwitch() const { return _switch; }

signals:
    void finished(std::optional<RevokeDeviceAnswer> answer);

public slots:
    void submit();
    void cancel();

private:
    bool _renewKeys = true;
    std::vector<RevokeCandidate> _introduced;
    std::vector<bool> _chosen;
    LabeledSwitch *_switch;
    bool _finished = false;
};

QCoro::Task<std::optional<std::pair<bool, bool>>> confirmDeleteServer(QWidget *parent);
// Nothing when cancelled; else whether the account's keys are renewed too.
QCoro::Task<std::optional<bool>> confirmRevokeDevice(QWidget *parent);
// The same, offering to revoke the devices the device brought in with it.
QCoro::Task<std::optional<RevokeDeviceAnswer>>
confirmRevokeDevice(QWidget *parent, std::vector<RevokeCandidate> introduced);
QCoro::Task<std::optional<bool>> confirmResetPreferences(QWidget *parent);
// Asks before unsaved changes are thrown away: true to discard them; false
// to keep editing ("Keep editing", Escape or a tap outside).
QCoro::Task<bool> confirmDiscardChanges(QWidget *parent);
