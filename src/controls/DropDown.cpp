/*
 * Shows a list of values and lets an asynchronous handler accept or refuse each pick. _value is
 * the accepted choice and showValue() makes the box match it. pick() numbers each choice and
 * starts decide(), which stores the value only if that number is still the newest.
 */
#include "controls/DropDown.h"

#include "colors/TextStyles.h"
#include "colors/ThemeColors.h"
#include "model/Detached.h"

#include <QAbstractItemView>
#include <QPointer>

DropDown::DropDown(Options options, QWidget *parent)
    : QComboBox(parent), _items(std::move(options.items)),
      _onChanged(std::make_shared<ChangeHandler>(std::move(options.onChanged))),
      _value(std::move(options.value)) {
    setFont(TextStyles::textFieldStyle(options.monospace));
    view()->setFont(font());
    addEntries();
    setEnabled(options.enabled);
    setSizePolicy(options.isExpanded ? QSizePolicy::Expanding : QSizePolicy::Preferred,
                  QSizePolicy::Fixed);
    const ThemeColors colors = ThemeColors::current();
    const int radius = options.borderRadius.value_or(4);
    // No underline and no box: the drop-down reads as a value with an arrow.
    setStyleSheet(
        QStringLiteral("QComboBox { border: none; background: transparent; padding: %1px "
                       "8px; } QComboBox:focus { background-color: %2; border-radius: 4px; "
                       "} QComboBox QAbstractItemView { border-radius: %3px; }")
            .arg(options.isDense ? 2 : 8)
            .arg(colors.focusColor().name(QColor::HexArgb))
            .arg(radius));
    showValue();
    connect(this, &QComboBox::activated, this, &DropDown::pick);
}

void DropDown::addEntries() {
    for (int i = 0; i < _items.size(); ++i) {
        addItem(_items[i].text, _items[i].value);
        if (!_items[i].key.isEmpty())
            setItemData(i, _items[i].key, Qt::AccessibleDescriptionRole);
    }
}

void DropDown::setItems(QList<Item> items, QVariant value) {
    // The blocker restores the earlier state when it ends, so the nested one in showValue() does
    // not let signals out early.
    const QSignalBlocker quiet(this);
    _items = std::move(items);
    _value = std::move(value);
    // A pick still waiting for its answer no longer applies.
    ++_picks;
    clear();
    addEntries();
    showValue();
}

void DropDown::showValue() {
    const QSignalBlocker quiet(this);
    // A value that matches no entry gives index -1, which shows no choice.
    setCurrentIndex(findData(_value));
}

void DropDown::pick(int index) {
    if (index < 0 || index >= _items.size())
        return;
    // The shown value changes only once the answer allows it.
    showValue();
    // If pick 1 is still waiting when pick 2 starts, _picks is 2 and the answer to pick 1 is
    // dropped.
    detached(decide(index, ++_picks), QStringLiteral("drop-down choice"));
}

QCoro::Task<void> DropDown::decide(int index, uint64_t pickNumber) {
    QPointer<DropDown> self(this);
    // Copied before the wait, as setItems() may replace the entries meanwhile.
    const QVariant picked = _items[index].value;
    std::optional<bool> answer;
    if (*_onChanged) {
        // The handler is held by this task too: the drop-down may go first.
        std::shared_ptr<ChangeHandler> handler = _onChanged;
        answer = co_await (*handler)(picked);
    }
    // The widget may be deleted during the wait, so self is tested before any member is read.
    if (!self || pickNumber != self->_picks)
        co_return;
    // An absent answer does not equal false, so it takes the pick, as does having no handler.
    if (answer == false)
        co_return;
    self->_value = picked;
    self->showValue();
}
