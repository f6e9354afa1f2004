/*
 * Serves a folder's event log to a view, one row per event in the order setEvents() was given.
 * data() answers from the stored event: label() and icon() depend on its kind alone, the time is
 * formatted when asked for, and the keys are built from the row's position. A key therefore names
 * a place in the list, and stands for another event once the list is replaced.
 */
#include "settings/account/folders/FolderEventsModel.h"

#include "l10n/AppLocalizations.h"
#include "model/TextHelpers.h"

#include <stdexcept>

// The texts are kept by reference and must outlive the model.
FolderEventsModel::FolderEventsModel(const AppLocalizations &texts, QObject *parent)
    : QAbstractListModel(parent), _texts(texts) {}

void FolderEventsModel::setEvents(std::vector<EventLogData> events) {
    beginResetModel();
    _events = std::move(events);
    endResetModel();
}

int FolderEventsModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(_events.size());
}

QString FolderEventsModel::label(const AppLocalizations &texts, const EventLogType &type) {
    return std::visit(
        tvm::Overloaded{
            [&](const EventLogType_CreateVault &) { return texts.createFolderEvent(); },
            [&](const EventLogType_SetVaultName &) { return texts.setFolderNameEvent(); },
            [&](const EventLogType_SetVaultFlags &) { return texts.setFolderFlagsEvent(); },
            [&](const EventLogType_SetVaultMeta &) { return texts.setFolderMetaEvent(); },
            [&](const EventLogType_CreateSecret &) { return texts.createSecretEvent(); },
            [&](const EventLogType_UpdateSecret &) { return texts.updateSecretEvent(); },
            [&](const EventLogType_DeleteSecret &) { return texts.deleteSecretEvent(); },
        },
        type);
}

char32_t FolderEventsModel::icon(const EventLogType &type) {
    // The cases are positions in the variant, so reordering its alternatives changes the glyphs
    // without a compile error. In label() the visitor has no catch-all, so an added alternative
    // fails to compile there; here it would take the default glyph.
    switch (type.index()) {
    case 0:
        return 0xE2CC;
    case 4:
        return 0xE89C;
    case 5:
        return 0xF88C;
    case 6:
        return 0xF74F;
    default: // the three folder settings
        return 0xF7B1;
    }
}

QVariant FolderEventsModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || size_t(index.row()) >= _events.size())
        return {};
    const EventLogData &event = _events[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return label(_texts, event.eventType);
    case KeyRole:
        return QStringLiteral("folder-event:%1").arg(index.row());
    case ActionsKeyRole:
        return QStringLiteral("folder-event:%1:actions").arg(index.row());
    case IconRole:
        return uint(icon(event.eventType));
    case TimeRole:
        // A time that cannot be formatted is shown as it was received, so the row still has one.
        try {
            return formatDateTime(event.time);
        } catch (const std::invalid_argument &) {
            return event.time;
        }
    case CommitRole:
        return event.commit;
    case SecretRole:
        return event.secretLabel;
    default:
        return {};
    }
}
