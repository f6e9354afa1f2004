/*
 * Joins an icon button to a popup menu. Both constructors end in the same options, which are split
 * between the base button and the two members kept here. A press runs a coroutine that shows the
 * menu, waits for the choice and passes it to the handler.
 */
#include "controls/IconPopupMenu.h"

#include "controls/AppMenu.h"
#include "model/Detached.h"

#include <QPointer>

namespace {
// The parameters are taken by value because a coroutine keeps them in its own frame across the
// wait; references could dangle by then.
QCoro::Task<void> openMenu(QPointer<QWidget> self, QList<AppMenuEntry> items,
                           std::function<void(const QVariant &)> onSelected) {
    std::optional<QVariant> chosen =
        co_await AppMenu::show(self, std::move(items), AppMenu::positionOfWidget(self));
    // An empty optional means nothing was chosen; an empty handler is skipped because calling it
    // would throw.
    if (chosen && onSelected)
        onSelected(*chosen);
}
} // namespace

AppIconButton::Options IconPopupMenu::buttonOptions(const MenuOptions &options,
                                                    IconPopupMenu *self) {
    Options o;
    o.icon = options.icon;
    o.buttonKey = options.buttonKey;
    // This runs before the derived part of the button is built, so the pointer is only stored here
    // and first used on a press.
    o.onPressed = [self] { self->open(); };
    o.tooltip = options.tooltip;
    o.skipTraversal = options.skipTraversal;
    return o;
}

IconPopupMenu::MenuOptions IconPopupMenu::callbackOptions(char32_t icon,
                                                          QList<PopupMenuCallback> records,
                                                          QString buttonKey, QString tooltip,
                                                          bool skipTraversal) {
    MenuOptions o;
    o.icon = icon;
    o.items = PopupMenuCallback::entries(records);
    // The handler holds its own copy of the records, the same list the entries were made from, so
    // a chosen value is looked up among the records that were shown.
    o.onSelected = [records](const QVariant &value) { PopupMenuCallback::run(records, value); };
    o.buttonKey = std::move(buttonKey);
    o.tooltip = std::move(tooltip);
    o.skipTraversal = skipTraversal;
    return o;
}

// The base is initialised first and only reads the options; the items and the handler are moved
// out of them afterwards.
IconPopupMenu::IconPopupMenu(MenuOptions options, QWidget *parent)
    : AppIconButton(buttonOptions(options, this), parent), _items(std::move(options.items)),
      _onSelected(std::move(options.onSelected)) {}

IconPopupMenu::IconPopupMenu(char32_t icon, QList<PopupMenuCallback> records, QString buttonKey,
                             QString tooltip, bool skipTraversal, QWidget *parent)
    : IconPopupMenu(callbackOptions(icon, std::move(records), std::move(buttonKey),
                                    std::move(tooltip), skipTraversal),
                    parent) {}

void IconPopupMenu::open() {
    // The handler is copied into the task so that it outlives this button.
    detached(openMenu(this, _items, _onSelected), QStringLiteral("open popup menu"));
}
