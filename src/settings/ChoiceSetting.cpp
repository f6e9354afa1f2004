/*
 * A settings row that shows it is chosen by a check mark and a raised tile, and moves the focus
 * among its sibling rows by keyboard. options gives the look at construction and setSelected
 * changes it later, keeping _selected and the "selected" property in step. Moving the focus does
 * not change the choice; other keys go on to ActionSetting.
 */
#include "settings/ChoiceSetting.h"

#include "colors/ThemeColors.h"

#include <QKeyEvent>
#include <QScrollArea>

#include <algorithm>

namespace {
constexpr char32_t checkGlyph = 0xE5CA;
} // namespace

ChoiceSetting::ChoiceSetting(const QString &title, const QString &subTitle, bool selected,
                             std::function<void()> onTap, QWidget *parent)
    : ActionSetting(options(title, subTitle, selected, std::move(onTap)), parent),
      _selected(selected) {
    setProperty("selected", selected);
}

ActionSetting::Options ChoiceSetting::options(const QString &title, const QString &subTitle,
                                              bool selected, std::function<void()> onTap) {
    Options row{.title = title, .onTap = std::move(onTap), .subTitle = subTitle};
    if (selected) {
        row.trailing = checkGlyph;
        row.tileColor = ThemeColors::current().surface3();
    }
    return row;
}

void ChoiceSetting::setSelected(bool selected) {
    // The same value again leaves the check mark widget alone and only refreshes the tile colour.
    if (selected != _selected) {
        _selected = selected;
        setProperty("selected", selected);
        setTrailing(selected ? icon(checkGlyph) : nullptr);
    }
    // The raised tile in the colours worn now, a new theme's included.
    setTileColor(selected ? std::optional(ThemeColors::current().surface3()) : std::nullopt);
}

void ChoiceSetting::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    const bool moves =
        key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Home || key == Qt::Key_End;
    // Arrow keys on the numeric pad carry KeypadModifier, so that one is ignored; with another
    // modifier, such as Shift, the key goes to the base class.
    if (!moves ||
        (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || !parentWidget()) {
        ActionSetting::keyPressEvent(event);
        return;
    }
    // The rows of this list, top to bottom; the first and last stay put.
    QList<ChoiceSetting *> rows =
        parentWidget()->findChildren<ChoiceSetting *>(Qt::FindDirectChildrenOnly);
    // Rows that cannot take the focus are dropped, so a move skips over them.
    rows.removeIf([](const ChoiceSetting *row) {
        return row->isHidden() || !row->isEnabled() || row->focusPolicy() == Qt::NoFocus;
    });
    // Sorted by position, since the order of the children need not be the order on screen.
    std::sort(rows.begin(), rows.end(),
              [](const ChoiceSetting *a, const ChoiceSetting *b) { return a->y() < b->y(); });
    const qsizetype at = rows.indexOf(this);
    // With three rows and the focus on the last (at is 2), Down gives 3, which the range check
    // below rejects, so the focus stays; Up gives 1.
    qsizetype to = at + (key == Qt::Key_Down ? 1 : -1);
    if (key == Qt::Key_Home)
        to = 0;
    else if (key == Qt::Key_End)
        to = rows.size() - 1;
    // Accepted even at either end of the list, so the key does not go on to a parent that would
    // scroll.
    event->accept();
    if (at < 0 || to < 0 || to >= rows.size())
        return;
    ChoiceSetting *next = rows.at(to);
    next->setFocus(Qt::OtherFocusReason);
    // Only the nearest enclosing scroll area is moved to show the row.
    for (QWidget *outer = parentWidget(); outer; outer = outer->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(outer)) {
            area->ensureWidgetVisible(next);
            break;
        }
}
