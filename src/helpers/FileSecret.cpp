/*
 * Checks the variant first, so withUserData runs only on a secret holding a file.
 */
#include "helpers/FileSecret.h"

#include <stdexcept>

Secret copyFileSecret(const Secret &secret, UserData userData) {
    if (!secret.is<Secret_File>())
        throw std::invalid_argument("secret must be a file variant");
    return secret.withUserData(std::move(userData));
}
