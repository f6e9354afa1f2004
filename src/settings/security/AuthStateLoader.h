#pragma once

#include "model/preferences/AuthenticationState.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class AuthenticationPreference;
class DeviceAuth;
class QVBoxLayout;

// Reads the account's authentication state when made and shows what the
// builder makes of it. Nothing shows while the read is out; a failed read
// shows its failure in the error view.
class AuthStateLoader : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QWidget *(const AuthenticationState &state)>;

    AuthStateLoader(QString address, AuthenticationPreference &preference, DeviceAuth &device,
                    Builder builder, QWidget *parent = nullptr);

    const std::optional<AuthenticationState> &state() const { return _state; }

signals:
    // The read has ended, with the content or the error view in place.
    void loaded();

private:
    static QCoro::Task<void> load(QPointer<AuthStateLoader> self);
    void showContent(QWidget *content);

    QString _address;
    QPointer<AuthenticationPreference> _preference;
    QPointer<DeviceAuth> _device;
    Builder _builder;
    QVBoxLayout *_layout;
    std::optional<AuthenticationState> _state;
};
