#include "l10n/ActiveCatalogue.h"

#include "l10n/AppLocalizations.h"

#include <algorithm>
#include <vector>

namespace {

struct Claim {
    const void *owner;
    std::shared_ptr<const AppLocalizations> catalogue;
};

// Every living scope's claim, the latest last: when one goes, the catalogue
// of the one loaded before it is the active one again.
std::vector<Claim> &claims() {
    static std::vector<Claim> state;
    return state;
}

void drop(const void *owner) {
    std::erase_if(claims(), [owner](const Claim &claim) { return claim.owner == owner; });
}

} // namespace

void ActiveCatalogue::claim(const void *owner, std::shared_ptr<const AppLocalizations> catalogue) {
    drop(owner);
    claims().push_back(Claim{owner, std::move(catalogue)});
}

void ActiveCatalogue::release(const void *owner) {
    drop(owner);
}

const AppLocalizations *ActiveCatalogue::get() {
    return claims().empty() ? nullptr : claims().back().catalogue.get();
}
