#pragma once

#include "ffi/api/types/Inventory.h"

#include <QString>

// The archive chosen for a restore and what it holds.
struct RestoreArchiveState {
    QString archivePath;
    Inventory inventory;
};
