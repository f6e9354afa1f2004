#pragma once

#include <QUuid>

// A secret was deleted.
struct SecretDeleteEvent {
    QUuid secretId;
};
