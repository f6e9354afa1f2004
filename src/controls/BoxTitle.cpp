/*
 * Lays out a wrapping title with an optional button beside it in one row.
 */
#include "controls/BoxTitle.h"

#include "controls/StartAlignment.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>

BoxTitle::BoxTitle(const QString &title, std::optional<QFont> style, QAbstractButton *action,
                   QWidget *parent)
    : QWidget(parent), _title(new QLabel(title, this)), _action(action) {
    _title->setObjectName(QStringLiteral("title"));
    // Plain text shows any markup in a title literally.
    _title->setTextFormat(Qt::PlainText);
    _title->setWordWrap(true);
    if (style)
        _title->setFont(*style);
    StartAlignment::apply(_title);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    // The stretch gives the title the spare width, which pushes the action to the far end.
    row->addWidget(_title, 1);
    if (_action)
        row->addWidget(_action);
}
