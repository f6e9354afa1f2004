#include "model/NavigationHistory.h"

#include "model/CoreLog.h"
#include "model/ports/AppNavigator.h"

void NavigationHistory::add(const QString &uri) {
    // Only the first path segment: a location can carry a tag name, a search
    // or a server address, and the log never holds values.
    const qsizetype end = uri.indexOf(QLatin1Char('/'), 1);
    const QString segment = uri.left(end < 0 ? uri.indexOf(QLatin1Char('?')) : end);
    CoreLog::info(QStringLiteral("history_add ") + segment);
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
