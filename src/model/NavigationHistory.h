#pragma once

#include <QObject>
#include <QStringList>

#include <cstdint>

class AppNavigator;

// The last locations the router went to, oldest first. The router's
// redirect adds every location before it navigates.
class NavigationHistory : public QObject {
    Q_OBJECT
public:
    static constexpr int64_t defaultLimit = 5;

    explicit NavigationHistory(QObject *parent = nullptr) : QObject(parent) {}

    int64_t limit() const { return _limit; }
    const QStringList &entries() const { return _entries; }

    // Logs the location, appends it and keeps only the newest `limit` entries.
    void add(const QString &uri);
    void clear() { _entries.clear(); }
    // Goes to the entry before the newest one, or to the fallback when there
    // is none.
    void back(AppNavigator &navigator, const QString &fallback) const;

signals:
    // Every location added, after it was recorded.
    void added(const QString &uri);

private:
    int64_t _limit = defaultLimit;
    QStringList _entries;
};
