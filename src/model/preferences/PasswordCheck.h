#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class AccountPreferences;

// Whether passwords are checked against a breach service, and which one.
class PasswordCheck {
public:
    explicit PasswordCheck(AccountPreferences &preferences);

    // False until loaded.
    bool enabled() const { return _enabled; }
    const std::optional<QString> &serverUrl() const { return _serverUrl; }
    // The chosen service, or the build's own one when none is chosen (an
    // empty text when the build has none either).
    QString server() const;
    static QString builtInServer();

    // Reads the service, then whether the check is on (on when never set).
    QCoro::Task<void> loadPreferences(QString address);
    // Each writes, then takes the value even when the write failed; the
    // service answers whether it was stored, for a page that says so.
    QCoro::Task<void> setEnabled(QString address, bool value);
    QCoro::Task<bool> setServer(QString address, QString url);

private:
    AccountPreferences &_preferences;
    bool _enabled = false;
    std::optional<QString> _serverUrl;
};
