#include "forms/PassphraseSuggestionFormCell.h"

#include "forms/PickList.h"

namespace {
QList<DropDown::Item> itemsOf(const QList<GeneratedPassword> &suggestions,
                              const GeneratedPassword &value, int &selected) {
    QList<DropDown::Item> items;
    selected = 0;
    for (int i = 0; i < suggestions.size(); ++i) {
        items.append({suggestions[i].password, i, QStringLiteral("suggestion-%1").arg(i)});
        if (suggestions[i] == value)
            selected = i;
    }
    return items;
}
} // namespace

PassphraseSuggestionFormCell::PassphraseSuggestionFormCell(
    std::function<void(const GeneratedPassword &)> onChanged, QList<GeneratedPassword> suggestions,
    GeneratedPassword value, std::optional<CellDecoration> cellDecoration, QWidget *parent)
    : PassphraseSuggestionFormCell(
          std::make_shared<QList<GeneratedPassword>>(std::move(suggestions)), std::move(onChanged),
          std::move(value), std::move(cellDecoration), parent) {}

PassphraseSuggestionFormCell::PassphraseSuggestionFormCell(
    std::shared_ptr<QList<GeneratedPassword>> shared,
    std::function<void(const GeneratedPassword &)> onChanged, GeneratedPassword value,
    std::optional<CellDecoration> cellDecoration, QWidget *parent)
    : BuilderFormCell(
          QStringLiteral("suggestion"),
          [onChanged, shared, value](FormCell *) -> QWidget * {
              int selected = 0;
              QList<DropDown::Item> items = itemsOf(*shared, value, selected);
              // Reads the list it shows now: new suggestions replace it in place.
              auto *drop = pickList(items, selected, [onChanged, shared](const QVariant &v) {
                  const int i = v.toInt();
                  if (i >= 0 && i < shared->size() && onChanged)
                      onChanged(shared->at(i));
              });
              drop->setObjectName(QStringLiteral("password-assistant:suggestions"));
              // A closed drop-down has no menu of its own; a secondary click
              // on the password reaches the copy menu around the generator.
              drop->setContextMenuPolicy(Qt::NoContextMenu);
              return drop;
          },
          std::nullopt, cellDecoration.value_or(CellDecoration()), parent),
      _suggestions(std::move(shared)) {}

DropDown *PassphraseSuggestionFormCell::dropDown() const {
    return static_cast<DropDown *>(field());
}

void PassphraseSuggestionFormCell::setSuggestions(QList<GeneratedPassword> suggestions,
                                                  const GeneratedPassword &value) {
    *_suggestions = std::move(suggestions);
    int selected = 0;
    QList<DropDown::Item> items = itemsOf(*_suggestions, value, selected);
    dropDown()->setItems(std::move(items), selected);
}
