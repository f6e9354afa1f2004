#pragma once

#include "dialogs/DeviceType.h"
#include "ffi/api/types/Origin.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class PairOffer;
class QPushButton;
class QVBoxLayout;
class User;

// Offers the signed-in account to a further device: the kind of the new
// device, the server when the account has more than one, then the running
// offer. The button reads "Next" on the first steps; while the offer runs
// only Cancel is offered, and once the device has joined only "Done", which
// closes the dialog. Closing it in any way stops the offer. When the
// account's last server goes before the offer has started the dialog
// closes; a running offer keeps its server. A device that knows it was
// revoked is told so at once, with only Cancel.
class PairOfferDialog : public QWidget {
    Q_OBJECT
public:
    explicit PairOfferDialog(QWidget *parent = nullptr);

    QPushButton *submitButton() const { return _submit; }
    PairOffer *offer() const;
    const Origin &server() const { return _server; }
    bool deviceTypeConfirmed() const { return _deviceConfirmed; }
    bool serverConfirmed() const { return _serverConfirmed; }

protected:
    // Escape leaves the dialog as Cancel does, the code on screen or not.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void press();
    void rebuild();
    void refreshButtons();
    void serversChanged();
    static QCoro::Task<void> refuseIfRevoked(QPointer<PairOfferDialog> self);
    std::vector<Origin> servers() const;

    QPointer<User> _user;
    Origin _server;
    bool _deviceConfirmed = false;
    bool _serverConfirmed = false;
    // This device was revoked: the dialog says so and offers nothing.
    bool _revoked = false;
    DeviceType _type = DeviceType::Mobile;
    QVBoxLayout *_column;
    QPointer<QWidget> _content;
    QPointer<PairOffer> _offer;
    QPushButton *_submit;
    QPointer<QWidget> _cancel;
};

// Opens the dialog ("pair-offer") for the signed-in account, which has at
// least one server; answers when it closes.
QCoro::Task<void> openPairOfferDialog();
