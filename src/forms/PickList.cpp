#include "forms/PickList.h"

DropDown *pickList(QList<DropDown::Item> items, QVariant value,
                   std::function<void(const QVariant &)> onPick) {
    DropDown::Options o;
    o.items = std::move(items);
    o.value = std::move(value);
    o.monospace = true;
    o.isExpanded = true;
    o.onChanged = [onPick](const QVariant &picked) -> QCoro::Task<std::optional<bool>> {
        onPick(picked);
        co_return true;
    };
    auto *drop = new DropDown(std::move(o));
    drop->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    drop->setMinimumContentsLength(8);
    return drop;
}
