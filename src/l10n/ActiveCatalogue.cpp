#include "l10n/ActiveCatalogue.h"

#include "l10n/AppLocalizations.h"

namespace {

struct Active {
    const void *owner = nullptr;
    std::shared_ptr<const AppLocalizations> catalogue;
};

Active &active() {
    static Active state;
    return state;
}

} // namespace

void ActiveCatalogue::claim(const void *owner, std::shared_ptr<const AppLocalizations> catalogue) {
    active() = Active{owner, std::move(catalogue)};
}

void ActiveCatalogue::release(const void *owner) {
    if (active().owner == owner)
        active() = Active{};
}

const AppLocalizations *ActiveCatalogue::get() {
    return active().catalogue.get();
}
