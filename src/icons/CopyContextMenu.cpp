/*
 * Builds a menu around a copy entry and runs the copying as a coroutine. The returned builder
 * holds the options by value and makes a fresh menu for each request. Pressing the copy entry
 * starts copyValue, which awaits the getter, passes a value to the copier and then hides the menu.
 */
#include "icons/CopyContextMenu.h"

#include "icons/ContextMenuController.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QtGlobal>

namespace {

// The parameters are taken by value so that the coroutine keeps them while suspended, when the
// menu and its lambda may be gone.
QCoro::Task<> copyValue(QPointer<QWidget> context, CopyContextMenu::ValueGetter getter,
                        CopyContextMenu::Copier copy) {
    std::optional<QString> value;
    try {
        // Both the call and the wait stand inside the try, so a throw from either means no value.
        auto fetched = co_await getter();
        value = std::move(fetched);
    } catch (...) {
        // The value stays unknown; nothing is copied.
        qWarning("copy menu: the value could not be read");
    }
    // Tested after the wait, since the widget may have been destroyed meanwhile.
    if (value && context)
        copy(*value);
    ContextMenuController::instance().hide();
}

QAction *addItem(QMenu *menu, const ContextMenuItem &item) {
    QAction *action = menu->addAction(item.text);
    action->setObjectName(item.key);
    // Without a handler the entry still appears, but pressing it only closes the menu.
    if (item.onTriggered)
        QObject::connect(action, &QAction::triggered, menu, item.onTriggered);
    return action;
}

} // namespace

ContextMenuRegion::MenuBuilder copyContextMenu(QWidget *context, CopyContextMenu options) {
    Q_ASSERT(options.value && options.copy);
    QPointer<QWidget> guarded(context);
    return [guarded, options](QWidget *parent, const QPoint &) -> QMenu * {
        auto *menu = new QMenu(parent);
        menu->setObjectName(QStringLiteral("contextMenu"));
        for (const ContextMenuItem &item : options.leading)
            addItem(menu, item);
        QAction *copy =
            menu->addAction(options.label.isEmpty() ? QStringLiteral("Copy") : options.label);
        copy->setObjectName(QString::fromLatin1(CopyContextMenu::copyKey));
        // The returned task is dropped: a QCoro task starts at once and runs on without its
        // handle.
        QObject::connect(copy, &QAction::triggered, menu,
                         [guarded, options] { copyValue(guarded, options.value, options.copy); });
        for (const ContextMenuItem &item : options.trailing)
            addItem(menu, item);
        return menu;
    };
}
