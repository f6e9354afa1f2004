#pragma once

#include "ffi/api/types/EventLogData.h"

#include <QAbstractListModel>
#include <QColor>

class AppLocalizations;

// What each row of a folder's event history shows, and its keys.
class FolderEventsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        KeyRole = Qt::UserRole + 1, // "folder-event:" and the row's position
        ActionsKeyRole,             // the same and ":actions"
        IconRole,                   // the kind's glyph, as a code point
        TimeRole,                   // the event's time, formatted
        CommitRole,
        SecretRole, // the name of the event's secret; empty for folder events
    };

    static constexpr QRgb iconColor = 0xFF71768B;

    explicit FolderEventsModel(const AppLocalizations &texts, QObject *parent = nullptr);

    void setEvents(std::vector<EventLogData> events);
    const std::vector<EventLogData> &events() const { return _events; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    static QString label(const AppLocalizations &texts, const EventLogType &type);
    static char32_t icon(const EventLogType &type);

private:
    const AppLocalizations &_texts;
    std::vector<EventLogData> _events;
};
