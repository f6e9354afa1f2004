#pragma once

#include "settings/ActionSetting.h"

// A row of a single-choice list: the chosen row carries a check mark at the
// end on a raised tile, and its "selected" property is true.
class ChoiceSetting : public ActionSetting {
    Q_OBJECT
public:
    ChoiceSetting(const QString &title, const QString &subTitle, bool selected,
                  std::function<void()> onTap, QWidget *parent = nullptr);

    bool isSelected() const { return _selected; }

private:
    static Options options(const QString &title, const QString &subTitle, bool selected,
                           std::function<void()> onTap);

    bool _selected;
};
