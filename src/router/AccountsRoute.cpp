/*
 * Gives the accounts list its location, the single segment "accounts".
 */
#include "router/AccountsRoute.h"

Location AccountsRoute::uri() const {
    return Location({QStringLiteral("accounts")});
}
