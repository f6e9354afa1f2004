#pragma once

#include "ffi/api/types/AccountInfo.h"
#include "model/ports/RouteMatch.h"

#include <QString>

#include <optional>

// An app link resolved against the route table.
struct AppLinkRouting {
    QString uri;                           // the incoming link as received
    std::optional<QString> accountAddress; // the link's account segment: an address or a name
    std::optional<AccountInfo> account;    // the known account it resolved to, once handled
    RouteMatch route;                      // the route of the link's location
};
