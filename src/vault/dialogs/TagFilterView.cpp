/*
 * Offers tag names as filter chips and keeps the chosen ones. The tag text is both the label and
 * the value.
 */
#include "vault/dialogs/TagFilterView.h"

namespace {

QList<FilterChipGroup::Chip> chipsOf(const QStringList &tagNames,
                                     const std::vector<QString> &selected) {
    QList<FilterChipGroup::Chip> chips;
    // The glyph 0 means none, so a tag chip has an icon only while selected.
    for (const QString &tag : tagNames)
        chips.append({QStringLiteral("search:filter-tag:") + tag, tag, 0,
                      FilterChipGroup::contains(selected, tag)});
    return chips;
}

} // namespace

TagFilterView::TagFilterView(const QStringList &tagNames, OnChanged onChanged,
                             std::vector<QString> selected, QWidget *parent)
    : FilterChipGroup(
          chipsOf(tagNames, selected),
          [this, tagNames, onChanged](int index, bool on) {
              // The captured copy of tagNames keeps indexes matched to the chips, even if the
              // account's tags change later.
              std::vector<QString> now = toggled(_selected, tagNames.at(index), on);
              if (onChanged)
                  onChanged(std::move(now));
          },
          parent),
      _selected(std::move(selected)) {}
