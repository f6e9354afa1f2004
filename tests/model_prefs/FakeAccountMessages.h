/*
 * Stands in for the account behind AccountMessages, so that a test can seed messages, make calls
 * fail and send events by hand. The message calls go through record before they touch the stored
 * list, so a failing call is logged but changes nothing. The two streams bypass record and are fed
 * by pushing into counts and transfers, which works only once the matching start method has been
 * called.
 */
#pragma once

// The account's message store and streams in memory. An insert under a key
// that is stored replaces that message in place.

#include "FakeCoreStream.h"

#include "ffi/CoreLibError.h"
#include "model/ports/AccountMessages.h"

#include <QStringList>

class FakeAccountMessages : public AccountMessages {
public:
    std::vector<StoredMessage> stored;
    // Applies to the message calls; the streams start regardless.
    bool fail = false;
    QStringList calls; // "insert <key>" and the like, in order
    // An event pushed before startSystemMessages is dropped, because no stream state exists yet to
    // receive it.
    FakeCoreStream<SysMessageCount> counts;
    FakeCoreStream<InflightNotification> transfers;

    QCoro::Task<void> clearMessages() override {
        // A throw from record happens inside the coroutine, so the caller meets it on awaiting the
        // task.
        record(QStringLiteral("clear"));
        stored.clear();
        co_return;
    }
    QCoro::Task<void> deleteMessage(QString key) override {
        record(QStringLiteral("delete ") + key);
        std::erase_if(stored, [&](const StoredMessage &entry) { return entry.first == key; });
        co_return;
    }
    QCoro::Task<void> insertMessage(QString key, SysMessage message) override {
        record(QStringLiteral("insert ") + key);
        for (StoredMessage &entry : stored) {
            if (entry.first == key) {
                entry.second = std::move(message);
                co_return;
            }
        }
        stored.emplace_back(key, std::move(message));
    }
    QCoro::Task<std::vector<StoredMessage>> loadMessages() override {
        record(QStringLiteral("load"));
        // QCoro moves whatever co_return names, so hand it a copy.
        std::vector<StoredMessage> copy = stored;
        co_return copy;
    }
    QCoro::Task<void> markMessageRead(QString key) override {
        record(QStringLiteral("read ") + key);
        for (StoredMessage &entry : stored) {
            if (entry.first == key)
                entry.second.isRead = true;
        }
        co_return;
    }
    // Starting again makes a new stream, and later pushes reach only that one.
    CoreStream<InflightNotification> startPollingTransfers() override { return transfers.stream(); }
    CoreStream<SysMessageCount> startSystemMessages() override { return counts.stream(); }

private:
    void record(const QString &call) {
        calls << call;
        if (fail)
            throw CoreLibError(QStringLiteral("account is locked"));
    }
};
