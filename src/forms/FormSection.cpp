#include "forms/FormSection.h"

#include "forms/TitleFormCell.h"

#include <QVBoxLayout>

FormSection::FormSection(Options options, QWidget *parent)
    : QWidget(parent), _child(options.child) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setAlignment(Qt::AlignTop);
    if (options.showTitle) {
        TitleFormCell::TitleOptions t;
        t.name = QStringLiteral("title");
        t.formKey = options.formKey;
        if (options.cellDecoration) {
            t.cellDecoration = *options.cellDecoration;
        } else {
            t.cellDecoration.border = true;
            t.cellDecoration.first = true;
        }
        t.trailingBuilder = options.trailing;
        t.onTap = options.onTap;
        t.title = options.title;
        t.contentPadding = QMargins(0, 16, 0, 16);
        _title = new TitleFormCell(std::move(t));
        _title->setObjectName(QStringLiteral("form-section-title"));
        column->addWidget(_title);
    }
    if (_child)
        column->addWidget(_child);
}
