/*
 * Ties menu entries to callbacks by position: entries() stamps each entry with its index and run()
 * reads that index back, so both need the same list in the same order.
 */
#include "controls/PopupMenuCallback.h"

QList<AppMenuEntry> PopupMenuCallback::entries(const QList<PopupMenuCallback> &records) {
    QList<AppMenuEntry> built;
    built.reserve(records.size());
    for (qsizetype i = 0; i < records.size(); ++i) {
        // A record without a builder still yields an entry.
        AppMenuEntry entry = records[i].itemBuilder ? records[i].itemBuilder() : AppMenuEntry{};
        entry.value = QVariant::fromValue(i);
        built.append(std::move(entry));
    }
    return built;
}

void PopupMenuCallback::run(const QList<PopupMenuCallback> &records,
                            const std::optional<QVariant> &chosen) {
    if (!chosen)
        return;
    bool ok = false;
    const qsizetype index = chosen->toLongLong(&ok);
    if (!ok || index < 0 || index >= records.size())
        return;
    if (records[index].callback)
        records[index].callback();
}
