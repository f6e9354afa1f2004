#pragma once

#include "ffi/api/types/SecretType.h"

#include <QHashFunctions>
#include <QString>

class AppLocalizations;

// A secret type as an entry of the new-secret menus; `shortcut` says whether
// it may appear in the shortcut menu.
struct SecretTypeAction {
    SecretType secretType = SecretType::account;
    bool shortcut = false;

    // The type's singular and plural display titles ("Login", "Logins"); empty
    // for the types the application has no form for.
    QString title(const AppLocalizations &messages) const;
    QString groupTitle(const AppLocalizations &messages) const;

    // Actions are the same entry when their types are, whatever the flag.
    friend bool operator==(const SecretTypeAction &a, const SecretTypeAction &b) {
        return a.secretType == b.secretType;
    }
};

// Hashes what equality compares, so that equal actions hash alike.
size_t qHash(const SecretTypeAction &action, size_t seed = 0);
