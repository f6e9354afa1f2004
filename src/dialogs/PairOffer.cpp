#include "dialogs/PairOffer.h"

#include "controls/ControlCatalogue.h"
#include "controls/ErrorMessage.h"
#include "controls/LoadingIndicator.h"
#include "dialogs/JoinedDeviceView.h"
#include "dialogs/PairOfferConfirm.h"
#include "dialogs/PairOfferView.h"
#include "ffi/api/user/AccountUser.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/UserScope.h"
#include "model/device/JoinedDevice.h"
#include "model/errors/ExceptionMessage.h"
#include "model/user/User.h"

#include <QCoro/QCoroFuture>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

PairOffer::PairOffer(PairUrl url, DeviceType type, QWidget *parent)
    : QWidget(parent), _url(std::move(url)), _type(type), _column(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("pair-offer"));
    _column->setContentsMargins(0, 0, 0, 0);
    showContent(new LoadingIndicator(controlCatalogue(parent).connectingToServer()));
}

PairOffer::~PairOffer() {
    if (_subscription)
        _subscription->cancel();
    if (_user) {
        // Not waited for; its outcome is not shown.
        QFuture<void> stopped = _user->account().stopPairingOffer();
        Q_UNUSED(stopped)
    }
}

void PairOffer::paintEvent(QPaintEvent *event) {
    QWidget::paintEvent(event);
    if (_painted)
        return;
    _painted = true;
    QTimer::singleShot(0, this, &PairOffer::start);
}

void PairOffer::start() {
    if (_started || !isVisible())
        return;
    _started = true;
    _user = UserScope::of(this);
    if (!_user) {
        showError(controlCatalogue(this).noAccountSignedIn());
        return;
    }
    try {
        CoreStream<OfferEvent> stream = _user->account().startPairingOffer(_url);
        QPointer<PairOffer> self(this);
        _subscription = stream.listen(
            [self](const OfferEvent &event) {
                if (self)
                    self->onEvent(event);
            },
            [self](std::exception_ptr error) {
                if (self && !self->_joined)
                    self->showError(ErrorMessage::messageOf(error));
            });
    } catch (...) {
        showError(ErrorMessage::messageOf(std::current_exception()));
    }
}

void PairOffer::onEvent(const OfferEvent &event) {
    if (!isVisible() || _joined)
        return;
    if (const auto *link = event.as<OfferEvent_PairingUrl>()) {
        _pairingUrl = link->field0;
        showContent(new PairOfferView(link->field0, _url, _type));
    } else if (const auto *error = event.as<OfferEvent_Error>()) {
        // A revoked device is refused before any link; said in the
        // person's language.
        showError(coreMessageText(error->field0, controlCatalogue(this)));
    } else if (const auto *confirm = event.as<OfferEvent_Confirm>()) {
        auto *view = new PairOfferConfirm(confirm->code, JoinedDevice::from(confirm->device), this);
        connect(view, &PairOfferConfirm::confirmed, this, [this](const QString &code) {
            _approved = true;
            detached(confirmCode(QPointer<PairOffer>(this), code),
                     QStringLiteral("pairing offer confirmed"));
        });
        _code = confirm->code;
        showContent(view);
    } else if (const auto *finished = event.as<OfferEvent_Finished>()) {
        _joined = true;
        detached(whenJoined(QPointer<PairOffer>(this), *finished),
                 QStringLiteral("pairing offer finished"));
    }
}

QCoro::Task<void> PairOffer::confirmCode(QPointer<PairOffer> self, QString code) {
    if (!self || !self->_user)
        co_return;
    QPointer<User> user = self->_user;
    std::exception_ptr failure;
    try {
        QFuture<void> confirming = user->account().confirmPairingOffer(code);
        co_await std::move(confirming);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || self->_joined)
        co_return;
    if (failure) {
        self->showError(ErrorMessage::messageOf(failure));
        co_return;
    }
    self->_confirmed = true;
    // The account goes over now; the view names the device once it is in.
    auto *loading = new LoadingIndicator(controlCatalogue(self).pairingDevice());
    loading->setObjectName(QStringLiteral("pair-offer:handing-over"));
    self->showContent(loading);
}

QCoro::Task<void> PairOffer::whenJoined(QPointer<PairOffer> self, OfferEvent_Finished finished) {
    if (!self || !self->_user)
        co_return;
    QPointer<User> user = self->_user;
    self->showContent(new LoadingIndicator(controlCatalogue(self).connectingToServer()));
    std::exception_ptr failure;
    try {
        QCoro::Task<SyncResult> syncing = user->syncAll(false);
        co_await std::move(syncing);
        if (user) {
            QCoro::Task<void> devices = user->listDevices();
            co_await std::move(devices);
        }
        // The pairing took the joined device's log already: what it brought
        // (a device once revoked, a copy made from an archive) is counted
        // here only when the counts are read again.
        if (user) {
            QCoro::Task<void> counts = user->loadDocumentCount();
            co_await std::move(counts);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // The pairing is over: said first, above the device that joined.
    auto *connected = new QLabel(controlCatalogue(self).deviceConnected());
    connected->setObjectName(QStringLiteral("pair-offer:connected"));
    connected->setTextFormat(Qt::PlainText);
    connected->setWordWrap(true);
    column->addWidget(connected);
    // A failed sync or reload shows here, under the device that joined: the
    // person still needs to see who that was.
    if (failure)
        column->addWidget(new ErrorMessage(failure));
    column->addWidget(
        new JoinedDeviceView(JoinedDevice::from(finished), user.data(), self->_approved));
    self->showContent(content);
    emit self->joined();
}

void PairOffer::showError(const QString &message) {
    auto *error = new ErrorMessage(message);
    error->setObjectName(QStringLiteral("pair-offer:error"));
    showContent(error);
}

void PairOffer::showContent(QWidget *content) {
    if (_content) {
        _content->hide();
        _content->deleteLater();
    }
    _content = content;
    _column->addWidget(content);
}
