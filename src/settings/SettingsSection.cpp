/*
 * Stacks an optional title above a bordered box of rows, handing the one border colour to both the
 * box and the dividers so that the two match.
 */
#include "settings/SettingsSection.h"

#include "controls/BorderBox.h"
#include "controls/BoxTitle.h"
#include "controls/DividerBetweenExtension.h"

#include <QLabel>
#include <QVBoxLayout>

SettingsSection::SettingsSection(const QString &title, const QList<QWidget *> &children,
                                 std::optional<QColor> borderColor, std::optional<QFont> titleStyle,
                                 QWidget *parent)
    : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // An empty title leaves _title null and adds nothing to the layout; setTitleColor depends on
    // that null.
    if (!title.isEmpty()) {
        _title = new BoxTitle(title, std::move(titleStyle));
        layout->addWidget(_title);
    }
    auto *rows = new QWidget;
    auto *column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    DividerBetweenExtension::withDividerBetween(column, children, borderColor);
    layout->addWidget(new BorderBox(rows, borderColor));
}

void SettingsSection::setTitleColor(const QColor &color) {
    if (!_title)
        return;
    QLabel *label = _title->title();
    // Only the WindowText role of the label's own palette is replaced, so its other colours stay
    // as they were.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}
