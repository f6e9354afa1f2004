/*
 * Offers folders as filter chips and keeps the chosen ids. The base class reports a tap by index,
 * which is looked up in a list of ids made from the same folders in the same order.
 */
#include "vault/dialogs/SearchFiltersFolder.h"

#include "icons/FolderIcon.h"

namespace {

QList<FilterChipGroup::Chip> chipsOf(const QList<Summary> &folders,
                                     const std::vector<QUuid> &selected) {
    QList<FilterChipGroup::Chip> chips;
    for (const Summary &folder : folders)
        chips.append({QStringLiteral("search:filter-folder:") + folder.name, folder.name,
                      FolderIcon::codePointFor(folder.flags, false),
                      FilterChipGroup::contains(selected, folder.id)});
    return chips;
}

QList<QUuid> idsOf(const QList<Summary> &folders) {
    QList<QUuid> ids;
    for (const Summary &folder : folders)
        ids.append(folder.id);
    return ids;
}

} // namespace

SearchFiltersFolder::SearchFiltersFolder(const QList<Summary> &folders, std::vector<QUuid> selected,
                                         OnChanged onChanged, QWidget *parent)
    : FilterChipGroup(
          chipsOf(folders, selected),
          [this, ids = idsOf(folders), onChanged](int index, bool on) {
              // Ids without a chip stay in the selection: with A and X selected and chips for A
              // and B only, tapping B reports A, X and B.
              std::vector<QUuid> now = toggled(_selected, ids.at(index), on);
              if (onChanged)
                  onChanged(std::move(now));
          },
          parent),
      _selected(std::move(selected)) {}
