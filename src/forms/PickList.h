#pragma once

#include "controls/DropDown.h"

#include <functional>

// A drop-down that fills its row and reports picks without vetoing them.
DropDown *pickList(QList<DropDown::Item> items, QVariant value,
                   std::function<void(const QVariant &)> onPick);
