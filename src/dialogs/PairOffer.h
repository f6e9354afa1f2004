#pragma once

#include "dialogs/DeviceType.h"
#include "ffi/Subscription.h"
#include "ffi/api/types/OfferEvent.h"
#include "ffi/api/types/PairUrl.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <optional>

class QVBoxLayout;
class User;

// A running pairing offer. It starts after its first frame, with the
// signed-in user of its scope, and lives as long as the view: going away
// cancels the subscription and stops the offer (not waited for). Shows the
// spinner, then what the new device needs, or the error, which stays. When a
// device has joined the pairing it shows the pairing's code and that device,
// and confirms the code in the core library only when the person says the
// codes match. When the new device has joined it syncs the account and reloads the devices,
// then names the device that joined (its name, kind and public id) with a
// revoke at hand; a failure of those steps shows in the view.
class PairOffer : public QWidget {
    Q_OBJECT
public:
    PairOffer(PairUrl url, DeviceType type, QWidget *parent = nullptr);
    ~PairOffer() override;

    const std::optional<QString> &pairingUrl() const { return _pairingUrl; }
    bool hasStarted() const { return _started; }
    bool hasJoined() const { return _joined; }
    // The code shown for confirmation, once a device waits; whether the
    // person has confirmed it.
    const std::optional<QString> &code() const { return _code; }
    bool isConfirmed() const { return _confirmed; }

signals:
    // The joined device is named, after the sync and the device reload.
    void joined();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void start();
    void onEvent(const OfferEvent &event);
    void showError(const QString &message);
    void showContent(QWidget *content);
    static QCoro::Task<void> confirmCode(QPointer<PairOffer> self, QString code);
    static QCoro::Task<void> whenJoined(QPointer<PairOffer> self, OfferEvent_Finished finished);

    PairUrl _url;
    DeviceType _type;
    QPointer<User> _user;
    std::optional<Subscription> _subscription;
    std::optional<QString> _pairingUrl;
    std::optional<QString> _code;
    QVBoxLayout *_column;
    QPointer<QWidget> _content;
    bool _painted = false;
    bool _started = false;
    bool _joined = false;
    bool _confirmed = false;
    // The person said the codes match (the core may answer after the join).
    bool _approved = false;
};
