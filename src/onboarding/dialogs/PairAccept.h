#pragma once

#include "ffi/Subscription.h"
#include "ffi/api/types/AcceptEvent.h"
#include "ffi/api/types/PairUrl.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

class PairingAccept;
class QVBoxLayout;

// A running accept of a pairing. Its handle is made with the view; the
// accept starts after the first frame and stops (not waited for) when the
// view goes. It shows the progress (with this device's QR code when the core
// library hands one, and the pairing's code to compare with the other
// device's once they have met), or the error, which stays. When the server asks for a
// login it asks for a user name and password and starts again on a fresh
// handle with them; they go only into that start, never into a log, a
// setting or the screen. When the account has arrived the device's accounts
// are reloaded, a toast asks to sign in, the dialog closes and the new
// account's sign-in page opens, set to configure the device's preferences.
// Secrets the pairing kept aside are said in a red toast, and left with the
// model to be offered for bringing in once the account is signed in.
class PairAccept : public QWidget {
    Q_OBJECT
public:
    explicit PairAccept(PairUrl url, QWidget *parent = nullptr);
    ~PairAccept() override;

    const QString &loadingMessage() const { return _loadingMessage; }
    const std::optional<QString> &pairingUrl() const { return _pairingUrl; }
    const std::optional<QString> &error() const { return _error; }
    // The pairing's code, once the devices have met; shown until the end.
    const std::optional<QString> &code() const { return _code; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void start();
    void stop();
    void onEvent(const AcceptEvent &event);
    void showProgress();
    void showError(const QString &message);
    void askForLogin(const QString &server);
    void retryWithLogin(const QString &userName, const QString &password);
    void showContent(QWidget *content);
    static QCoro::Task<void> whenFinished(QPointer<PairAccept> self, AccountInfo account);

    PairUrl _url;
    std::shared_ptr<PairingAccept> _accept;
    std::optional<Subscription> _subscription;
    QString _loadingMessage;
    std::optional<QString> _pairingUrl;
    std::optional<QString> _error;
    std::optional<QString> _code;
    // Servers the other device also syncs with: named to the person when the
    // account has arrived, never added here.
    QStringList _otherServers;
    std::optional<AcceptEvent_KeptAside> _keptAside;
    QVBoxLayout *_column;
    QPointer<QWidget> _content;
    bool _painted = false;
    bool _started = false;
    bool _finished = false;
};
