#pragma once

#include "ffi/api/types/Summary.h"

#include <QUuid>

#include <variant>

// What the detail area does with the open secret.
struct ViewMode {
    Summary folder;
    QUuid secretId;
    bool operator==(const ViewMode &) const = default;
};

struct EditMode {
    Summary folder;
    QUuid secretId;
    bool operator==(const EditMode &) const = default;
};

// A new secret is being made; nothing is read.
struct CreateMode {
    bool operator==(const CreateMode &) const = default;
};

using DocumentMode = std::variant<ViewMode, EditMode, CreateMode>;
