/*
 * Gathers what the account-creation steps supply and sends the navigator to the next screen. Each
 * value is stored before navigating, so whatever runs during the navigation already sees it.
 */
#include "model/NewAccountState.h"

#include "model/ports/AppNavigator.h"

namespace {

// Joins the lambdas into one visitor; a step type that no lambda accepts fails to compile.
template <class... Handlers> struct Overloaded : Handlers... { using Handlers::operator()...; };

// Overwrites the characters when this is their only holder; a copy held
// elsewhere is that holder's to drop.
void wipe(std::optional<QString> &text) {
    // Filling a shared string would first detach it and overwrite only the new copy.
    if (text && text->isDetached())
        text->fill(QChar(u'\0'));
    text.reset();
}

} // namespace

void NewAccountState::transition(const CreateAccountState &step, AppNavigator &navigator) {
    std::visit(Overloaded{
                   [&](const NewAccountAcceptedResponsibility &) {
                       _acceptedResponsibility = true;
                       navigator.go(nameLocation);
                   },
                   [&](const NewAccountName &value) {
                       _accountName = value.name;
                       navigator.go(passwordLocation);
                   },
                   [&](const NewAccountPassword &value) {
                       // Wiped first, since plain assignment would release the old characters
                       // without overwriting them.
                       wipe(_password);
                       _password = value.password;
                       navigator.go(confirmLocation);
                   },
               },
               step);
}

void NewAccountState::reset() {
    _acceptedResponsibility = false;
    _accountName.reset();
    wipe(_password);
}

void NewAccountState::forgetPassword() {
    wipe(_password);
}

bool NewAccountState::isFlowLocation(const QString &location) {
    // Without a '?' the index is -1, for which left() returns the whole text.
    const QStringView path = QStringView(location).left(location.indexOf(u'?'));
    const QStringView flowPath(flowLocation);
    // The '/' check keeps out "/accounts/newer", which shares the prefix but is another location.
    return path == flowPath || (path.startsWith(flowPath) && path.size() > flowPath.size() &&
                                path.at(flowPath.size()) == u'/');
}
