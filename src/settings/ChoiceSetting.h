#pragma once

#include "settings/ActionSetting.h"

// A row of a single-choice list: the chosen row carries a check mark at the
// end on a raised tile, and its "selected" property is true. Up and Down
// move the focus to the row above or below in the same list, Home and End
// to its first and last row; Space or Enter chooses.
class ChoiceSetting : public ActionSetting {
    Q_OBJECT
public:
    ChoiceSetting(const QString &title, const QString &subTitle, bool selected,
                  std::function<void()> onTap, QWidget *parent = nullptr);

    bool isSelected() const { return _selected; }
    // Checks or unchecks the row in place (a row that has the focus keeps
    // it), its tile in the theme worn now.
    void setSelected(bool selected);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    static Options options(const QString &title, const QString &subTitle, bool selected,
                           std::function<void()> onTap);

    bool _selected;
};
