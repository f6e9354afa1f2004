#include "model/NavigationHistory.h"

#include "model/CoreLog.h"
#include "model/ports/AppNavigator.h"

void NavigationHistory::add(const QString &uri) {
    CoreLog::info(QStringLiteral("history_add ") + uri);
    _entries.append(uri);
    while (_entries.size() > _limit)
        _entries.removeFirst();
    emit added(uri);
}

void NavigationHistory::back(AppNavigator &navigator, const QString &fallback) const {
    if (_entries.size() >= 2)
        navigator.go(_entries.at(_entries.size() - 2));
    else
        navigator.go(fallback);
}
