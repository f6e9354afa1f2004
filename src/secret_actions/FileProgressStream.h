#pragma once

#include "ffi/CoreStream.h"
#include "ffi/api/types/FileProgressEvent.h"
#include "ffi/api/types/SecretMeta.h"
#include "model/ports/ProgressTask.h"
#include "model/user/SecretMutation.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QUuid>

class User;

// Reads a secret mutation's stream of file-progress events to its done
// event: each write, move and delete becomes the overlay's step text; the
// done event's sync outcome becomes sync-error system messages; the answer
// holds the folder (assumedFolderId when the event names none), the secret
// id and the metadata that was saved. The subscription is cancelled once
// reading stops. A failure on the stream is passed on unchanged; a stream
// that ends without a done event fails with "file progress stream never
// completed".
QCoro::Task<SecretMutation> listenFileProgressStream(QPointer<User> user,
                                                     CoreStream<FileProgressEvent> stream,
                                                     ProgressCallback step, SecretMeta meta,
                                                     QUuid assumedFolderId);

// The text of the failure above.
inline const QString fileProgressNeverCompleted =
    QStringLiteral("file progress stream never completed");
