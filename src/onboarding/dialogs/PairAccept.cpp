#include "onboarding/dialogs/PairAccept.h"

#include "controls/ControlCatalogue.h"
#include "controls/ErrorMessage.h"
#include "controls/Toast.h"
#include "ffi/api/pairing/PairingAccept.h"
#include "l10n/AppLocalizations.h"
#include "model/AppModel.h"
#include "model/AppModelScope.h"
#include "model/CoreCalls.h"
#include "model/Detached.h"
#include "model/TextHelpers.h"
#include "model/errors/ExceptionMessage.h"
#include "navigation/AppContext.h"
#include "navigation/DialogRoute.h"
#include "navigation/LoginRoute.h"
#include "onboarding/KeptAsideOffer.h"
#include "onboarding/dialogs/PairAcceptPreloader.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The address a pairing was started with, without any login.
QString addressOf(const PairUrl &url) {
    if (const auto *link = url.as<PairUrl_ShareUrl>())
        return link->field0;
    if (const auto *server = url.as<PairUrl_ServerOriginUrl>())
        return server->field0;
    return url.as<PairUrl_WithLogin>()->url;
}
} // namespace

PairAccept::PairAccept(PairUrl url, QWidget *parent)
    : QWidget(parent), _url(std::move(url)), _column(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("pair-accept"));
    _column->setContentsMargins(0, 0, 0, 0);
    _loadingMessage = controlCatalogue(parent).pairingDevice();
    try {
        _accept = CoreCalls::instance().newPairingAccept();
    } catch (...) {
        _started = true;
        showError(ErrorMessage::messageOf(std::current_exception()));
        return;
    }
    showProgress();
}

PairAccept::~PairAccept() {
    stop();
}

void PairAccept::stop() {
    if (_subscription) {
        _subscription->cancel();
        _subscription.reset();
    }
    if (_accept) {
        // Not waited for; its outcome is not shown.
        QFuture<void> stopped = _accept->stopPairingAccept();
        Q_UNUSED(stopped)
    }
}

void PairAccept::paintEvent(QPaintEvent *event) {
    QWidget::paintEvent(event);
    if (_painted)
        return;
    _painted = true;
    QTimer::singleShot(0, this, &PairAccept::start);
}

void PairAccept::start() {
    if (_started || !_accept || !isVisible())
        return;
    _started = true;
    try {
        CoreStream<AcceptEvent> stream = _accept->startPairingAccept(_url);
        QPointer<PairAccept> self(this);
        _subscription = stream.listen(
            [self](const AcceptEvent &event) {
                if (self)
                    self->onEvent(event);
            },
            [self](std::exception_ptr error) {
                if (self && !self->_finished)
                    self->showError(ErrorMessage::messageOf(error));
            });
    } catch (...) {
        showError(ErrorMessage::messageOf(std::current_exception()));
    }
}

void PairAccept::onEvent(const AcceptEvent &event) {
    if (!isVisible() || _finished)
        return;
    if (const auto *link = event.as<AcceptEvent_PairingUrl>()) {
        _pairingUrl = link->field0;
        showProgress();
    } else if (const auto *error = event.as<AcceptEvent_Error>()) {
        showError(coreMessageText(error->field0, controlCatalogue(this)));
    } else if (const auto *fetch = event.as<AcceptEvent_Fetch>()) {
        _loadingMessage = controlCatalogue(this).fetchingAccount(abbreviateAddress(fetch->field0));
        showProgress();
    } else if (const auto *finished = event.as<AcceptEvent_Finished>()) {
        _finished = true;
        detached(whenFinished(QPointer<PairAccept>(this), finished->field0),
                 QStringLiteral("pairing accept finished"));
    } else if (const auto *login = event.as<AcceptEvent_CredentialsNeeded>()) {
        askForLogin(login->field0);
    } else if (const auto *code = event.as<AcceptEvent_Code>()) {
        // Shown until the account arrives: the other device's person
        // compares it with theirs before anything is handed over.
        _code = code->field0;
        _loadingMessage = controlCatalogue(this).pairingAwaitingConfirm();
        showProgress();
    } else if (const auto *others = event.as<AcceptEvent_OtherServers>()) {
        _otherServers = QStringList(others->field0.begin(), others->field0.end());
    } else if (const auto *kept = event.as<AcceptEvent_KeptAside>()) {
        _keptAside = *kept;
    }
}

QCoro::Task<void> PairAccept::whenFinished(QPointer<PairAccept> self, AccountInfo account) {
    AppModel *model = self ? AppModelScope::of(self) : nullptr;
    if (!model)
        co_return;
    std::exception_ptr failure;
    try {
        QCoro::Task<void> reloading = model->reloadAccounts();
        co_await std::move(reloading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        // The account is on this device all the same; say what failed here.
        self->showError(ErrorMessage::messageOf(failure));
        co_return;
    }
    const QStringList &others = self->_otherServers;
    Toast::showSuccessMessage(others.isEmpty()
                                  ? controlCatalogue(self).connectedToAccount()
                                  : controlCatalogue(self).connectedToAccountOtherServers(
                                        others.join(QStringLiteral(", "))));
    // What the copy made here from an archive held that the account did
    // not take: said, with where it stays, and offered for bringing in once
    // the account is signed in.
    if (self->_keptAside) {
        const AppModel::KeptAside kept{.address = account.address,
                                       .folder = self->_keptAside->folder,
                                       .count = self->_keptAside->count,
                                       .refused = self->_keptAside->refused};
        Toast::showErrorMessage(KeptAsideOffer::noticeText(kept, controlCatalogue(self)));
        if (AppModel *now = AppModelScope::of(self))
            now->offerKeptAside(kept);
    }
    DialogRoute::closeFrom(self);
    LoginRoute(account.address, true, false).go();
}

void PairAccept::askForLogin(const QString &server) {
    const AppLocalizations &texts = controlCatalogue(this);
    auto *form = new QWidget;
    form->setObjectName(QStringLiteral("pair-accept:login"));
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *notice = new QLabel(texts.pairServerLoginNotice(server));
    notice->setObjectName(QStringLiteral("pair-accept:login-notice"));
    notice->setTextFormat(Qt::PlainText);
    notice->setWordWrap(true);
    column->addWidget(notice);
    auto *userName = new QLineEdit;
    userName->setObjectName(QStringLiteral("pair-accept:login-user"));
    userName->setPlaceholderText(texts.usernameInput());
    column->addWidget(userName);
    auto *password = new QLineEdit;
    password->setObjectName(QStringLiteral("pair-accept:login-password"));
    password->setPlaceholderText(texts.password());
    password->setEchoMode(QLineEdit::Password);
    column->addWidget(password);
    auto *send = new QPushButton(texts.signIn());
    send->setObjectName(QStringLiteral("pair-accept:login-submit"));
    send->setEnabled(false);
    connect(userName, &QLineEdit::textChanged, send,
            [send](const QString &text) { send->setEnabled(!text.trimmed().isEmpty()); });
    auto submit = [this, userName, password] {
        if (userName->text().trimmed().isEmpty())
            return;
        const QString name = userName->text().trimmed();
        const QString secret = password->text();
        password->clear();
        retryWithLogin(name, secret);
    };
    connect(send, &QPushButton::clicked, this, submit);
    connect(password, &QLineEdit::returnPressed, this, submit);
    column->addWidget(send, 0, Qt::AlignTrailing);
    showContent(form);
    userName->setFocus();
}

void PairAccept::retryWithLogin(const QString &userName, const QString &password) {
    // The handle that met the refusal is done; a fresh one starts with the
    // login, which lives only in the start's argument.
    stop();
    _pairingUrl.reset();
    _code.reset();
    _error.reset();
    _loadingMessage = controlCatalogue(this).pairingDevice();
    _url = PairUrl_WithLogin{addressOf(_url), userName, password};
    try {
        _accept = CoreCalls::instance().newPairingAccept();
    } catch (...) {
        _accept.reset();
        showError(ErrorMessage::messageOf(std::current_exception()));
        return;
    }
    showProgress();
    _started = false;
    start();
    // The next refusal asks again; the login is not kept for it.
    if (auto *login = std::get_if<PairUrl_WithLogin>(&_url))
        login->password.clear();
}

void PairAccept::showProgress() {
    // Once the devices have met, the code replaces this device's QR code.
    showContent(
        new PairAcceptPreloader(_loadingMessage, _code ? std::nullopt : _pairingUrl, _code));
}

void PairAccept::showError(const QString &message) {
    _error = message;
    auto *error = new ErrorMessage(message);
    error->setObjectName(QStringLiteral("pair-accept:error"));
    showContent(error);
}

void PairAccept::showContent(QWidget *content) {
    // Content that goes with the focus in it (the login, sent with Enter)
    // leaves the focus with the dialog itself, not on the next control:
    // that is Cancel, and the next Enter would end the pairing.
    QWidget *focus = QApplication::focusWidget();
    if (_content && focus && _content->isAncestorOf(focus)) {
        if (DialogRoute *route = DialogRoute::of(this))
            route->setFocus(Qt::OtherFocusReason);
    }
    if (_content) {
        _content->hide();
        _content->deleteLater();
    }
    _content = content;
    _column->addWidget(content);
}
