#pragma once

#include "ffi/CoreStream.h"
#include "ffi/api/types/InflightNotification.h"
#include "ffi/api/types/SysMessage.h"
#include "ffi/api/types/SysMessageCount.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <utility>
#include <vector>

// The signed-in account's system messages and transfer streams in the core
// library, as the message manager uses them. The account handle implements
// it; tests use an in-memory one.
class AccountMessages {
public:
    using StoredMessage = std::pair<QString, SysMessage>;

    virtual ~AccountMessages() = default;

    virtual QCoro::Task<void> clearMessages() = 0;
    virtual QCoro::Task<void> deleteMessage(QString key) = 0;
    virtual QCoro::Task<void> insertMessage(QString key, SysMessage message) = 0;
    virtual QCoro::Task<std::vector<StoredMessage>> loadMessages() = 0;
    virtual QCoro::Task<void> markMessageRead(QString key) = 0;
    // The two streams that stay open while the account is signed in.
    virtual CoreStream<InflightNotification> startPollingTransfers() = 0;
    virtual CoreStream<SysMessageCount> startSystemMessages() = 0;
};
