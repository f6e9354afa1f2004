/*
 * Keeps preferences in one map keyed by account address and key, so accounts stay apart. The four
 * typed getters share read and differ only in the name they log. Calls through the interface are
 * logged and can be made to fail, separately for reads and writes, while put and stored let a test
 * seed and inspect values without either effect.
 */
#pragma once

// An in-memory preference store of several accounts. Reads answer whatever
// is stored under the key, whichever kind was asked for, as the core library
// does; the typed layer above must sort that out.

#include "ffi/CoreLibError.h"
#include "model/preferences/PreferenceStore.h"

#include <QMap>
#include <QPair>
#include <QStringList>

class FakePreferenceStore : public PreferenceStore {
public:
    QMap<QPair<QString, QString>, Preference> values;
    bool failReads = false;
    bool failWrites = false;
    QStringList calls; // "insert <address> <key>" and the like, in order

    // Replaces a value already stored under the same address and key.
    void put(const QString &address, const QString &key, Preference value) {
        values.insert({address, key}, std::move(value));
    }
    std::optional<Preference> stored(const QString &address, const QString &key) const {
        const auto found = values.constFind({address, key});
        // The explicit optional gives both branches of the conditional a common type.
        return found == values.constEnd() ? std::nullopt : std::optional<Preference>(*found);
    }

    QCoro::Task<void> clearPreferences(QString address) override {
        calls << QStringLiteral("clear ") + address;
        // Checked after logging and before any change, so a failed write shows in calls but leaves
        // the values as they were.
        if (failWrites)
            throw CoreLibError(QStringLiteral("preferences are read-only"));
        // Erasing invalidates the iterator, so the loop goes on from the one erase returns and
        // steps forward itself only when the entry is kept.
        for (auto it = values.begin(); it != values.end();)
            it = it.key().first == address ? values.erase(it) : std::next(it);
        co_return;
    }
    QCoro::Task<std::optional<Preference>> getBool(QString address, QString key) override {
        // Not a coroutine itself: it hands on the task of read, which takes its arguments by value
        // and so keeps its own copies.
        return read(QStringLiteral("getBool"), address, key);
    }
    QCoro::Task<std::optional<Preference>> getNumber(QString address, QString key) override {
        return read(QStringLiteral("getNumber"), address, key);
    }
    QCoro::Task<std::optional<Preference>> getString(QString address, QString key) override {
        return read(QStringLiteral("getString"), address, key);
    }
    QCoro::Task<std::optional<Preference>> getStringList(QString address, QString key) override {
        return read(QStringLiteral("getStringList"), address, key);
    }
    QCoro::Task<void> insertPreference(QString address, QString key, Preference value) override {
        calls << QStringLiteral("insert %1 %2").arg(address, key);
        if (failWrites)
            throw CoreLibError(QStringLiteral("preferences are read-only"));
        put(address, key, std::move(value));
        co_return;
    }
    QCoro::Task<void> removePreference(QString address, QString key) override {
        calls << QStringLiteral("remove %1 %2").arg(address, key);
        if (failWrites)
            throw CoreLibError(QStringLiteral("preferences are read-only"));
        // Removing a key that is not stored does nothing and still succeeds.
        values.remove({address, key});
        co_return;
    }

private:
    QCoro::Task<std::optional<Preference>> read(QString call, QString address, QString key) {
        // Passing all the texts to one arg call fills them in a single pass, so a key containing
        // "%1" is logged as it stands.
        calls << QStringLiteral("%1 %2 %3").arg(call, address, key);
        if (failReads)
            throw CoreLibError(QStringLiteral("preference store unavailable"));
        // A missing key gives an empty optional; only failReads makes a read throw.
        co_return stored(address, key);
    }
};
