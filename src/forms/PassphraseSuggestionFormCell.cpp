#include "forms/PassphraseSuggestionFormCell.h"

#include "forms/PickList.h"

PassphraseSuggestionFormCell::PassphraseSuggestionFormCell(
    std::function<void(const GeneratedPassword &)> onChanged, QList<GeneratedPassword> suggestions,
    GeneratedPassword value, std::optional<CellDecoration> cellDecoration, QWidget *parent)
    : BuilderFormCell(
          QStringLiteral("suggestion"),
          [onChanged, suggestions, value](FormCell *) -> QWidget * {
              QList<DropDown::Item> items;
              int selected = 0;
              for (int i = 0; i < suggestions.size(); ++i) {
                  items.append(
                      {suggestions[i].password, i, QStringLiteral("suggestion-%1").arg(i)});
                  if (suggestions[i] == value)
                      selected = i;
              }
              auto *drop = pickList(items, selected, [onChanged, suggestions](const QVariant &v) {
                  const int i = v.toInt();
                  if (i >= 0 && i < suggestions.size() && onChanged)
                      onChanged(suggestions[i]);
              });
              drop->setObjectName(QStringLiteral("password-assistant:suggestions"));
              // A closed drop-down has no menu of its own; a secondary click
              // on the password reaches the copy menu around the generator.
              drop->setContextMenuPolicy(Qt::NoContextMenu);
              return drop;
          },
          std::nullopt, cellDecoration.value_or(CellDecoration()), parent) {}

DropDown *PassphraseSuggestionFormCell::dropDown() const {
    return static_cast<DropDown *>(field());
}
