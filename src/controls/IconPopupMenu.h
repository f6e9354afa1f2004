#pragma once

#include "controls/AppIconButton.h"
#include "controls/AppMenuEntry.h"
#include "controls/PopupMenuCallback.h"

#include <QList>

// An icon button that opens a popup menu over itself and hands the chosen
// value to onSelected; a dismissed menu runs nothing.
class IconPopupMenu : public AppIconButton {
    Q_OBJECT
public:
    struct MenuOptions {
        char32_t icon = 0;
        std::function<void(const QVariant &value)> onSelected;
        QList<AppMenuEntry> items;
        QString buttonKey;
        QString tooltip;
        bool skipTraversal = false;
    };

    explicit IconPopupMenu(MenuOptions options, QWidget *parent = nullptr);
    // A menu of records that run their own callbacks.
    IconPopupMenu(char32_t icon, QList<PopupMenuCallback> records, QString buttonKey,
                  QString tooltip, bool skipTraversal = false, QWidget *parent = nullptr);

private:
    static Options buttonOptions(const MenuOptions &options, IconPopupMenu *self);
    static MenuOptions callbackOptions(char32_t icon, QList<PopupMenuCallback> records,
                                       QString buttonKey, QString tooltip, bool skipTraversal);
    void open();

    QList<AppMenuEntry> _items;
    std::function<void(const QVariant &)> _onSelected;
};
