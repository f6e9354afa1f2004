#pragma once

#include <QString>

// Sent by a name cell after every change: the name and whether it is free.
struct NameChangeEvent {
    QString name;
    bool available = true;

    bool operator==(const NameChangeEvent &) const = default;
};
