#pragma once

#include "model/AppLinkRouting.h"

// Where the router goes once an account is chosen or signed in.
struct AccountRedirect {
    AppLinkRouting routing;
    AccountInfo account;
};
