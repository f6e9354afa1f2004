/*
 * Shows the sign-in of one account and switches between its password road and its device road. The
 * constructor and setUsePassword both start load, which fetches the authentication state and
 * passes it to showRoad; that builds the widget for the road, and showContent swaps it in. The
 * buttons on each road lead back to setUsePassword, which closes the circle. Loads can overlap, so
 * _loadGeneration decides whose result may still appear.
 */
#include "onboarding/AuthenticateAccount.h"

#include "controls/AsyncSnapshotError.h"
#include "controls/ControlCatalogue.h"
#include "l10n/AppLocalizations.h"
#include "model/AppModel.h"
#include "model/Detached.h"
#include "model/preferences/AuthPreferences.h"
#include "onboarding/AccountPasswordSignin.h"
#include "onboarding/DeviceAuthenticationSignin.h"
#include "onboarding/GuardDeviceAuthentication.h"
#include "onboarding/LogoLayout.h"
#include "onboarding/SignIn.h"
#include "onboarding/SigninButtonActions.h"

#include <QPointer>
#include <QVBoxLayout>

AuthenticateAccount::AuthenticateAccount(AppModel &model, Options options, QWidget *parent)
    : QWidget(parent), _model(model), _options(std::move(options)) {
    setObjectName(QStringLiteral("authenticate-account"));
    // The road changes under the logo; the logo and the update button stay.
    auto *road = new QWidget;
    _layout = new QVBoxLayout(road);
    _layout->setContentsMargins(0, 0, 0, 0);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(new LogoLayout(road, false, _options.singleAccount, this));
    // A QCoro task starts running at once, so load can get as far as showing a road before this
    // constructor returns. The layout that receives the road must therefore exist by now.
    detached(load(), QStringLiteral("load the authentication state"));
}

void AuthenticateAccount::setUsePassword(bool usePassword) {
    // Setting the road that is already wanted must not clear the page and load again.
    if (_usePassword == usePassword)
        return;
    _usePassword = usePassword;
    detached(load(), QStringLiteral("load the authentication state"));
}

QCoro::Task<void> AuthenticateAccount::load() {
    QPointer<AuthenticateAccount> self(this);
    // Each load takes the next number. If load 1 is still waiting when a switch of road starts
    // load 2, load 1 later finds 1 against 2 and leaves the page alone.
    const quint64 generation = ++_loadGeneration;
    // While loading: nothing.
    showContent(nullptr);
    std::optional<AuthenticationState> state;
    std::exception_ptr failure;
    try {
        state = co_await AuthenticationState::load(_options.account.address,
                                                   _model.authPreferences().authentication(),
                                                   _model.deviceAuth());
    } catch (...) {
        // The failure is only kept here and shown after the check below, so an outdated load puts
        // up neither its road nor its error.
        failure = std::current_exception();
    }
    // The order matters: the generation is a member and may be read only once the page is known to
    // exist.
    if (!self || generation != self->_loadGeneration)
        co_return;
    if (failure) {
        self->showContent(
            new AsyncSnapshotError(failure, controlCatalogue(self).deviceAuthPrefError(), nullptr));
        co_return;
    }
    self->showRoad(*state);
}

void AuthenticateAccount::showContent(QWidget *content) {
    if (_content) {
        // The click that switches roads comes from a button inside this content, so deleting it at
        // once could destroy the sender during its own signal. Hiding takes it off the page until
        // the event loop deletes it.
        _content->hide();
        _content->deleteLater();
    }
    _content = content;
    if (_content) {
        _layout->addWidget(_content);
        _content->show();
    }
}

void AuthenticateAccount::showRoad(const AuthenticationState &state) {
    showContent(SigninButtonActions::isPasswordRoad(_usePassword, state) ? passwordRoad(state)
                                                                         : deviceRoad(state));
}

QWidget *AuthenticateAccount::passwordRoad(const AuthenticationState &state) {
    // The callback for the road already on show stays empty. The other one goes through
    // setUsePassword, so the state is loaded afresh before the road changes.
    auto *actions = new SigninButtonActions({.accounts = _options.accounts,
                                             .usePassword = _usePassword,
                                             .state = state,
                                             .onSwitchAccount = _options.onSwitchAccount,
                                             .onUseDevice = [this] { setUsePassword(false); },
                                             .onUsePassword = {}},
                                            this);
    // The guard wraps the password form in both cases, and multiFactorSignin tells it whether to
    // hold the form back. autoStart is the reverse of signout: with signout true it is false.
    return new GuardDeviceAuthentication(
        _model.deviceAuth(),
        {.guarded = state.multiFactorSignin,
         .child = new AccountPasswordSignin(_options.account, _options.configurePreferences, this),
         .securityType = state.securityType,
         .autoStart = !_options.signout,
         .actions = {actions}},
        this);
}

QWidget *AuthenticateAccount::deviceRoad(const AuthenticationState &state) {
    // usePassword is plainly false on this road. passwordRoad passes the member instead, because
    // isPasswordRoad weighs the loaded state as well as the person's wish.
    auto *actions = new SigninButtonActions({.accounts = _options.accounts,
                                             .usePassword = false,
                                             .state = state,
                                             .onSwitchAccount = _options.onSwitchAccount,
                                             .onUseDevice = {},
                                             .onUsePassword = [this] { setUsePassword(true); }},
                                            this);
    // The callback captures a copy of the address and not the page, so the detached sign-in does
    // not depend on this widget staying alive.
    const QString address = _options.account.address;
    return new DeviceAuthenticationSignin(_model.deviceAuth(),
                                          {.accountId = address,
                                           .onPassword =
                                               [address](const QString &password) {
                                                   detached(trySignIn(address, password, false),
                                                            QStringLiteral("sign in"));
                                               },
                                           .autoStart = !_options.signout,
                                           .securityType = state.securityType,
                                           .actions = {actions}},
                                          this);
}
