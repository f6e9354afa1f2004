/*
 * Offers the shortcut kinds as filter chips and keeps the chosen types. A tap arrives as an index,
 * is turned back into a type and changes _selected, and a copy of the whole list goes to the
 * listener.
 */
#include "vault/dialogs/SearchFiltersType.h"

#include "icons/SecretIcon.h"
#include "l10n/AppLocalizations.h"
#include "model/SecretTypeAction.h"
#include "model/SecretTypeConvert.h"
#include "model/preferences/ShortcutPreferences.h"
#include "navigation/AppContext.h"

namespace {

QList<FilterChipGroup::Chip> chipsOf(const std::vector<SecretType> &selected, QWidget *parent) {
    const AppLocalizations &texts = AppContext::intlOf(parent);
    QList<FilterChipGroup::Chip> chips;
    for (SecretType kind : ShortcutPreferences::getShortcutKinds())
        chips.append(
            {QStringLiteral("search:filter-type:") + SecretTypeConvert::toSecretTypeName(kind),
             SecretTypeAction{kind, true}.title(texts),
             SecretIcon::codePointFor(SecretTypeConvert::toSecretTypeId(kind)),
             FilterChipGroup::contains(selected, kind)});
    return chips;
}

} // namespace

SearchFiltersType::SearchFiltersType(std::vector<SecretType> selected, OnChanged onChanged,
                                     QWidget *parent)
    : FilterChipGroup(
          chipsOf(selected, parent),
          [this, onChanged](int index, bool on) {
              // The list is fetched again here rather than captured, so getShortcutKinds must give
              // the same order as when chipsOf built the chips; otherwise a tap would select
              // another type.
              const SecretType kind = ShortcutPreferences::getShortcutKinds().at(index);
              std::vector<SecretType> now = toggled(_selected, kind, on);
              if (onChanged)
                  onChanged(std::move(now));
          },
          parent),
      _selected(std::move(selected)) {}
