/*
 * Gives the account list a fixed location of one segment.
 */
#include "navigation/AccountsRoute.h"

Location AccountsRoute::uri() const {
    return Location({QStringLiteral("accounts")});
}
