#pragma once

#include "TimeScale.h"
#include "ffi/CoreStream.h"
#include "ffi/Subscription.h"
#include "ffi/api/types/FileProgressEvent.h"
#include "ffi/api/types/Secret.h"
#include "ffi/api/user/AccountUser.h"
#include "model/user/User.h"

#include <QDateTime>
#include <QTest>
#include <QUuid>

#include <optional>

namespace tvmtest {

// A note written into `folder` through the signed-in account, waited for:
// its id once the core library says it is written, nothing when it has not
// within 20 seconds (times timeScale()).
inline std::optional<QUuid> createdNote(User &user, const Summary &folder, const QString &label,
                                        const QString &text) {
    SecretMeta meta;
    meta.kind = SecretType::note;
    meta.label = label;
    meta.lastUpdated = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    CoreStream<FileProgressEvent> progress =
        user.account().createSecret(folder, meta, Secret_Note{text, {}});
    std::optional<QUuid> created;
    const Subscription subscription = progress.listen(
        [&created](const FileProgressEvent &event) {
            if (const auto *done = event.as<FileProgressEvent_Done>())
                created = done->secretId;
        },
        [](std::exception_ptr) {});
    if (!QTest::qWaitFor([&created] { return created.has_value(); }, scaledMs(20000)))
        return std::nullopt;
    return created;
}

} // namespace tvmtest
