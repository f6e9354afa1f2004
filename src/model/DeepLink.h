#pragma once

#include "model/AccountRedirect.h"
#include "model/ParsedAppLink.h"

#include <optional>
#include <variant>

// The app link waiting for the router, and the two redirects that the
// router's first-screen choice takes, each once.
class DeepLink {
public:
    using Pending = std::variant<ParsedAppLink, AppLinkParseFailure>;

    const std::optional<Pending> &pending() const { return _pending; }
    void setPending(Pending pending) { _pending = std::move(pending); }
    // The pending link, which is cleared.
    std::optional<Pending> takePending() { return std::exchange(_pending, std::nullopt); }

    const std::optional<AccountRedirect> &signinRedirect() const { return _signinRedirect; }
    const std::optional<AccountRedirect> &selectAccountRedirect() const {
        return _selectAccountRedirect;
    }
    void setSigninRedirect(AccountRedirect redirect) { _signinRedirect = std::move(redirect); }
    void setSelectAccountRedirect(AccountRedirect redirect) {
        _selectAccountRedirect = std::move(redirect);
    }

    // Each answers its redirect and clears it.
    std::optional<AccountRedirect> takeSigninRedirect() {
        return std::exchange(_signinRedirect, std::nullopt);
    }
    std::optional<AccountRedirect> takeSelectAccountRedirect() {
        return std::exchange(_selectAccountRedirect, std::nullopt);
    }

private:
    std::optional<Pending> _pending;
    std::optional<AccountRedirect> _signinRedirect;
    std::optional<AccountRedirect> _selectAccountRedirect;
};
