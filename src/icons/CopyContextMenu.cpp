#include "icons/CopyContextMenu.h"

#include "icons/ContextMenuController.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QtGlobal>

namespace {

QCoro::Task<> copyValue(QPointer<QWidget> context, CopyContextMenu::ValueGetter getter,
                        CopyContextMenu::Copier copy) {
    std::optional<QString> value;
    try {
        auto fetched = co_await getter();
        value = std::move(fetched);
    } catch (...) {
        // The value stays unknown; nothing is copied.
        qWarning("copy menu: the value could not be read");
    }
    if (value && context)
        copy(*value);
    ContextMenuController::instance().hide();
}

QAction *addItem(QMenu *menu, const ContextMenuItem &item) {
    QAction *action = menu->addAction(item.text);
    action->setObjectName(item.key);
    if (item.onTriggered)
        QObject::connect(action, &QAction::triggered, menu, item.onTriggered);
    return action;
}

} // namespace

ContextMenuRegion::MenuBuilder copyContextMenu(QWidget *context, CopyContextMenu spec) {
    Q_ASSERT(spec.value && spec.copy);
    QPointer<QWidget> guarded(context);
    return [guarded, spec](QWidget *parent, const QPoint &) -> QMenu * {
        auto *menu = new QMenu(parent);
        menu->setObjectName(QStringLiteral("contextMenu"));
        for (const ContextMenuItem &item : spec.leading)
            addItem(menu, item);
        QAction *copy = menu->addAction(spec.label.isEmpty() ? QStringLiteral("Copy") : spec.label);
        copy->setObjectName(QString::fromLatin1(CopyContextMenu::copyKey));
        QObject::connect(copy, &QAction::triggered, menu,
                         [guarded, spec] { copyValue(guarded, spec.value, spec.copy); });
        for (const ContextMenuItem &item : spec.trailing)
            addItem(menu, item);
        return menu;
    };
}
