#pragma once

#include <memory>

class AppLocalizations;

// The catalogue that AppLocalizations::current answers: the one the scope that
// loaded a catalogue last holds, for as long as that scope exists; when it
// goes, the one loaded before it by a scope still there. The scope is a
// widget; this side of it is not, so that code outside the screens can read the
// catalogue without widgets. GUI thread only.
class ActiveCatalogue {
public:
    // The owner (the loading scope) makes its catalogue the active one.
    static void claim(const void *owner, std::shared_ptr<const AppLocalizations> catalogue);
    // The owner goes: its catalogue stops being the active one, and the
    // latest claim of the owners still there is.
    static void release(const void *owner);
    // The active catalogue, or none.
    static const AppLocalizations *get();
};
