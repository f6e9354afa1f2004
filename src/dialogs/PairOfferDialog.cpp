#include "dialogs/PairOfferDialog.h"

#include "controls/ControlCatalogue.h"
#include "controls/ErrorMessage.h"
#include "dialogs/AppDialog.h"
#include "dialogs/BeforeShowDialog.h"
#include "dialogs/ChooseDeviceType.h"
#include "dialogs/ChooseServer.h"
#include "dialogs/DialogColumn.h"
#include "dialogs/DialogScaffold.h"
#include "dialogs/OpenDialogs.h"
#include "dialogs/PairOffer.h"
#include "dialogs/StandardActions.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/Notifier.h"
#include "model/UserScope.h"
#include "model/user/Devices.h"
#include "model/user/Remotes.h"
#include "ffi/api/user/AccountUser.h"
#include "model/user/User.h"
#include "navigation/DialogRoute.h"

#include <QCoro/QCoroFuture>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

PairOfferDialog::PairOfferDialog(QWidget *parent) : QWidget(parent), _user(UserScope::of(parent)) {
    setObjectName(QStringLiteral("pair-offer-dialog"));
    setAttribute(Qt::WA_NoSystemBackground);
    const AppLocalizations &texts = controlCatalogue(parent);
    const std::vector<Origin> listed = servers();
    if (!listed.empty())
        _server = listed.front();
    _serverConfirmed = listed.size() == 1;

    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("pair-offer:body"));
    _column = new QVBoxLayout(body);
    _column->setContentsMargins(0, 0, 0, 0);
    _submit = new QPushButton;
    _submit->setObjectName(QStringLiteral("pair-offer:submit"));
    _submit->setDefault(true);
    connect(_submit, &QPushButton::clicked, this, &PairOfferDialog::press);
    const QList<QWidget *> actions = standardActions({}, std::nullopt, _submit);
    _cancel = actions.front()->findChild<QWidget *>(QStringLiteral("dialog-cancel"));
    auto *dialog =
        new AppDialog(texts.connectDeviceTitle(), DialogColumn::scrolled(body, 420, 420), actions);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DialogScaffold(dialog, {true, true, {}, {}}));

    if (_user)
        connect(&_user->servers(), &Notifier::changed, this, &PairOfferDialog::serversChanged);
    rebuild();
    if (listed.empty())
        QTimer::singleShot(0, this, &PairOfferDialog::serversChanged);
    if (_user)
        detached(this, refuseIfRevoked(QPointer<PairOfferDialog>(this)),
                 QStringLiteral("pairing revocation check"));
}

QCoro::Task<void> PairOfferDialog::refuseIfRevoked(QPointer<PairOfferDialog> self) {
    QPointer<User> user = self ? self->_user : nullptr;
    if (!user)
        co_return;
    // A device that knows it was revoked can offer nothing: said before the
    // person picks a kind of device, not after. When the core library
    // cannot tell, the offer itself still refuses.
    const std::vector<TrustedDevice> revokers = co_await revokersOf(user);
    if (!self || revokers.empty() || self->_offer)
        co_return;
    self->_revoked = true;
    if (self->_content) {
        self->_content->hide();
        self->_content->deleteLater();
    }
    const AppLocalizations &texts = controlCatalogue(self);
    auto *refusal = new ErrorMessage(texts.deviceRevokedByOther(), texts.deviceRevokedHere());
    refusal->setObjectName(QStringLiteral("pair-offer:revoked"));
    self->_content = refusal;
    self->_column->addWidget(refusal);
    self->refreshButtons();
}

PairOffer *PairOfferDialog::offer() const {
    return _offer;
}

std::vector<Origin> PairOfferDialog::servers() const {
    return _user ? _user->servers().list() : std::vector<Origin>{};
}

void PairOfferDialog::serversChanged() {
    if (_offer)
        return;
    const std::vector<Origin> listed = servers();
    if (listed.empty()) {
        DialogRoute::closeFrom(this);
        return;
    }
    const bool stillThere = std::any_of(listed.begin(), listed.end(), [this](const Origin &server) {
        return server.url == _server.url;
    });
    if (!stillThere)
        _server = listed.front();
    if (!_deviceConfirmed || !_serverConfirmed)
        _serverConfirmed = listed.size() == 1;
    rebuild();
}

void PairOfferDialog::press() {
    if (_revoked)
        return;
    if (!_deviceConfirmed) {
        _deviceConfirmed = true;
        rebuild();
    } else if (_offer) {
        // Only offered once the device has joined: the pairing is over.
        DialogRoute::closeFrom(this);
    } else {
        _serverConfirmed = true;
        rebuild();
    }
}

void PairOfferDialog::refreshButtons() {
    const AppLocalizations &texts = controlCatalogue(this);
    // While the offer runs only Cancel ends it; once the device has joined
    // there is nothing left to cancel, only to close.
    const bool joined = _offer && _offer->hasJoined();
    _submit->setText(joined ? texts.done() : texts.next());
    _submit->setVisible(!_revoked && (!_offer || joined));
    if (_cancel)
        _cancel->setVisible(!joined);
}

void PairOfferDialog::rebuild() {
    if (_offer || _revoked)
        return;
    if (_content) {
        _content->hide();
        _content->deleteLater();
    }
    if (!_deviceConfirmed) {
        _content =
            new ChooseDeviceType([this](DeviceType type) { _type = type; }, false, nullptr, _type);
    } else if (_serverConfirmed) {
        _offer = new PairOffer(PairUrl_ServerOriginUrl{_server.url}, _type);
        connect(_offer, &PairOffer::joined, this, &PairOfferDialog::refreshButtons);
        _content = _offer;
    } else {
        _content =
            new ChooseServer(servers(), _type, [this](const Origin &server) { _server = server; });
    }
    _column->addWidget(_content);
    refreshButtons();
}

QCoro::Task<void> openPairOfferDialog() {
    beforeShowDialog();
    QCoro::Task<std::any> showing = DialogRoute::show(
        QStringLiteral("pair-offer"), DialogRoute::Kind::general,
        guardedDialog([](QWidget *parent) { return new PairOfferDialog(parent); }));
    std::any closed = co_await std::move(showing);
    Q_UNUSED(closed)
}

void PairOfferDialog::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape && !event->isAutoRepeat()) {
        event->accept();
        DialogRoute::closeFrom(this);
        return;
    }
    QWidget::keyPressEvent(event);
}
