#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

#include <optional>

class PasswordCheck;
class QAbstractButton;
class UrlForm;

// The address of the breach-check service and the button that stores it.
// Only an http: or https: address with a host is taken; the person hears
// whether it was stored.
class PasswordCheckServer : public QWidget {
    Q_OBJECT
public:
    PasswordCheckServer(PasswordCheck &check, QString address, QWidget *parent = nullptr);

    UrlForm *form() const { return _form; }
    QAbstractButton *updateButton() const { return _update; }

    // None for an address the service can be, else the message to show.
    static std::optional<QString> checkAddress(const QString &url, const QString &mustBeUrl);

private:
    UrlForm *_form;
    QAbstractButton *_update;
};
