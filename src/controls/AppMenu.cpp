/*
 * Builds a popup menu from entries and lets a coroutine wait for the user's choice. show() ties
 * the menu's signals to one shared MenuAnswer: a triggered action settles it with the entry's
 * value, while hiding or destruction settles it with nothing. Settling finishes the future that
 * the coroutine awaits. The menu is deleted after it hides, and a guarded pointer to the latest
 * one serves shownMenu().
 */
#include "controls/AppMenu.h"

#include "colors/ThemeColors.h"
#include "icons/GlyphIconEngine.h"
#include "icons/MenuPlacement.h"

#include <QAction>
#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QMenu>
#include <QPointer>
#include <QPromise>
#include <QStyleOptionMenuItem>
#include <QTimer>

#include <memory>

namespace {

// The pointer turns null by itself when the menu is deleted, so nothing has to clear it; a later
// show() overwrites it.
QPointer<QMenu> &shown() {
    static QPointer<QMenu> menu;
    return menu;
}

// Settles the menu's answer once: the first of a choice, a dismissal or the
// menu's end wins.
struct MenuAnswer {
    QPromise<std::optional<QVariant>> promise;
    bool settled = false;

    void settle(std::optional<QVariant> value) {
        // Several signals can report the same menu, for instance its destruction after a choice;
        // the promise must be finished only once.
        if (settled)
            return;
        settled = true;
        promise.addResult(std::move(value));
        promise.finish();
    }
};

// Draws an entry's own text colour, kept on its action, while the entry is
// not highlighted.
class ColoredMenu : public QMenu {
public:
    using QMenu::QMenu;

protected:
    void initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const override {
        QMenu::initStyleOption(option, action);
        const QVariant color = action->property(textColorProperty);
        if (!color.isValid())
            return;
        for (QPalette::ColorRole role :
             {QPalette::Text, QPalette::ButtonText, QPalette::WindowText}) {
            // The Disabled group is left alone, so a disabled entry does not take on the entry's
            // own colour.
            option->palette.setColor(QPalette::Active, role, color.value<QColor>());
            option->palette.setColor(QPalette::Inactive, role, color.value<QColor>());
        }
    }

public:
    static constexpr const char *textColorProperty = "tvmTextColor";
};

QString menuStyle() {
    const ThemeColors colors = ThemeColors::current();
    // HexArgb writes #AARRGGBB, which keeps a translucent colour's alpha in the style sheet.
    return QStringLiteral("QMenu { background-color: %1; border: 2px solid %2; border-radius: 4px; "
                          "padding: 4px 0px; }")
        .arg(colors.surface1().name(QColor::HexArgb), colors.borderColor().name(QColor::HexArgb));
}

} // namespace

// The menu becomes a child of the context and is not shown here; show() adds the popup, the answer
// and the deletion after hiding.
QMenu *AppMenu::build(QWidget *context, const QList<AppMenuEntry> &entries) {
    auto *menu = new ColoredMenu(context);
    menu->setObjectName(QStringLiteral("app-menu"));
    menu->setStyleSheet(menuStyle());
    const QColor iconColor = ThemeColors::current().textSecondary();
    for (const AppMenuEntry &entry : entries) {
        // Labels come from data (folder names, server names): never rich text.
        QString text = entry.text;
        // A single & would mark a shortcut letter and vanish from the label: "R&D" becomes "R&&D",
        // which the menu shows as "R&D".
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto *action = menu->addAction(text);
        action->setObjectName(entry.key);
        action->setEnabled(entry.enabled);
        // The value travels in the action's data, where show() picks it up as the answer.
        action->setData(entry.value);
        if (entry.icon)
            action->setIcon(GlyphIconEngine::icon(*entry.icon, entry.iconColor.value_or(iconColor)));
        if (entry.textColor)
            action->setProperty(ColoredMenu::textColorProperty, *entry.textColor);
    }
    return menu;
}

QCoro::Task<std::optional<QVariant>> AppMenu::show(QWidget *context, QList<AppMenuEntry> entries,
                                                   QRect anchor) {
    if (!context)
        co_return std::nullopt;
    QMenu *menu = build(context, entries);
    // Shared between the signal handlers, so the answer lives on until the last of them is gone,
    // even past the menu's destruction.
    auto answer = std::make_shared<MenuAnswer>();
    answer->promise.start();
    QFuture<std::optional<QVariant>> future = answer->promise.future();

    for (QAction *action : menu->actions()) {
        QObject::connect(action, &QAction::triggered, menu,
                         [answer, action] { answer->settle(action->data()); });
    }
    // The menu hides before a chosen action fires; the dismissal is decided
    // on the next turn so that a choice wins.
    QObject::connect(menu, &QMenu::aboutToHide, menu, [answer, menu] {
        // For a choice the order is hide, trigger, then this timer, whose empty answer is ignored
        // because the choice has already settled. With the menu as the timer's context, the call
        // is dropped if the menu goes first.
        QTimer::singleShot(0, menu, [answer, menu] {
            answer->settle(std::nullopt);
            menu->deleteLater();
        });
    });
    // Covers a menu deleted while still open, for example along with its context, which would
    // otherwise leave the coroutine waiting for good. The handler uses the answer alone, since the
    // menu is already being destroyed.
    QObject::connect(menu, &QObject::destroyed, [answer] { answer->settle(std::nullopt); });

    shown() = menu;
    if (context->layoutDirection() == Qt::RightToLeft)
        menu->setLayoutDirection(Qt::RightToLeft);
    // popup() returns at once instead of running a nested event loop; the waiting is left to the
    // future below.
    menu->popup(MenuPlacement::inWindow(menu->sizeHint(), anchor, context));

    // The context and the menu may be gone when the coroutine resumes, so neither is touched after
    // this point.
    std::optional<QVariant> chosen = co_await future;
    co_return chosen;
}

// Gives an empty rectangle, a point to anchor to: for a widget at global (100, 50), the offset
// (10, 5) gives (110, 55).
QRect AppMenu::positionForOffset(const QWidget *widget, QPoint localOffset) {
    return QRect(widget->mapToGlobal(localOffset), QSize(0, 0));
}

QRect AppMenu::positionOfWidget(const QWidget *widget) {
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

QMenu *AppMenu::shownMenu() {
    return shown().data();
}
