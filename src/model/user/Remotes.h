#pragma once

#include "ffi/api/types/Origin.h"
#include "ffi/api/types/RemoteResultValue.h"
#include "model/Notifier.h"

#include <map>
#include <optional>
#include <vector>

// The servers the signed-in account syncs with.
class Remotes : public Notifier {
    Q_OBJECT
public:
    using Notifier::Notifier;

    const std::vector<Origin> &list() const { return _list; }
    // Replaces the list and notifies.
    void setList(std::vector<Origin> servers);

    // What the last sync with a server found since sign-in (a sync asked for
    // or one the change feed told of): what it merged, or its failure.
    // Absent while no sync with that server was heard of.
    std::optional<RemoteResultValue> lastSync(const QString &url) const;
    void setLastSync(const QString &url, RemoteResultValue result);

private:
    std::vector<Origin> _list;
    std::map<QString, RemoteResultValue> _lastSync;
};
