/*
 * Lays out a title above a bordered box whose single row holds an optional description and the
 * caller's action widget.
 */
#include "settings/account/folders/FolderBlock.h"

#include "colors/ThemeColors.h"
#include "controls/BorderBox.h"
#include "controls/BoxTitle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

FolderBlock::FolderBlock(const QString &title, const QString &description, QWidget *action,
                         QWidget *parent)
    : QWidget(parent) {
    auto *inner = new QWidget;
    auto *row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    if (!description.isEmpty()) {
        auto *text = new QLabel(description);
        // Shows the description literally, even if it contains characters that look like markup.
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        QPalette palette = text->palette();
        palette.setColor(QPalette::WindowText, ThemeColors::current().textSecondary());
        text->setPalette(palette);
        row->addWidget(text, 1);
    }
    // Beside a description the action gets no stretch, and the text takes the spare width. Without
    // one the action gets stretch 1 and fills the row.
    row->addWidget(action, description.isEmpty() ? 1 : 0);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new BoxTitle(title));
    column->addWidget(new BorderBox(inner, {}, {}, QMargins(16, 16, 16, 16)));
}
