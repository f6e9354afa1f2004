#pragma once

#include "controls/AppMenuEntry.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPoint>
#include <QRect>

#include <optional>

class QMenu;
class QWidget;

// The application's popup menus: a menu on surface colour 1 with a 2-pixel
// border in the border colour and corners of radius 4, anchored at a
// rectangle in global coordinates (a point is an empty rectangle).
class AppMenu {
public:
    AppMenu() = delete;

    // Shows the menu for controls inside `context` and completes with the
    // chosen entry's value, or with nothing when the menu was dismissed (or
    // `context` went away meanwhile).
    static QCoro::Task<std::optional<QVariant>> show(QWidget *context, QList<AppMenuEntry> entries,
                                                     QRect anchor);

    // The anchor of a single point inside `widget` (a tap position).
    static QRect positionForOffset(const QWidget *widget, QPoint localOffset);
    // The anchor of the whole of `widget`.
    static QRect positionOfWidget(const QWidget *widget);

    // The menu being shown by show(), or null; tests choose entries through it.
    static QMenu *shownMenu();

    // The menu itself, parented to `context`; show() pops it up.
    static QMenu *build(QWidget *context, const QList<AppMenuEntry> &entries);
};

// The names screens use.
inline QCoro::Task<std::optional<QVariant>> showAppMenu(QWidget *context,
                                                        QList<AppMenuEntry> entries, QRect anchor) {
    return AppMenu::show(context, std::move(entries), anchor);
}
inline QRect getMenuPositionForOffset(const QWidget *widget, QPoint localOffset) {
    return AppMenu::positionForOffset(widget, localOffset);
}
inline QRect getRenderBoxPositionForOverlay(const QWidget *widget) {
    return AppMenu::positionOfWidget(widget);
}
