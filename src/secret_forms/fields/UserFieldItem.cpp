#include "secret_forms/fields/UserFieldItem.h"

#include "forms/FormCell.h"

#include <QVBoxLayout>

UserFieldItem::UserFieldItem(FormCell *cell, int index, bool editMode, QWidget *parent)
    : QWidget(parent), _cell(cell), _index(index), _editMode(editMode) {
    setObjectName(QStringLiteral("custom-field:") + QString::number(index) +
                  QStringLiteral(":row"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cell);
    // The row lies on the page's own surface; the grab cursor tells that it moves.
    if (editMode)
        setCursor(Qt::OpenHandCursor);
}
