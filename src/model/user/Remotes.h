#pragma once

#include "ffi/api/types/Origin.h"
#include "model/Notifier.h"

#include <vector>

// The servers the signed-in account syncs with.
class Remotes : public Notifier {
    Q_OBJECT
public:
    using Notifier::Notifier;

    const std::vector<Origin> &list() const { return _list; }
    // Replaces the list and notifies.
    void setList(std::vector<Origin> servers);

private:
    std::vector<Origin> _list;
};
