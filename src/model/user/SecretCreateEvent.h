#pragma once

#include <QUuid>

// A secret was created in a folder.
struct SecretCreateEvent {
    QUuid folderId;
    QUuid secretId;
};
