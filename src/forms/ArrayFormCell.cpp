#include "forms/ArrayFormCell.h"

#include "forms/FormBuilderForm.h"
#include "forms/FormField.h"
#include "forms/FormKey.h"
#include "forms/HiddenField.h"

#include <QVBoxLayout>

ArrayFormCell::ArrayFormCell(QString name, FormKey *formKey, QVariantList items,
                             ItemBuilder itemBuilder, int spacing, QWidget *parent)
    : QWidget(parent), _name(std::move(name)), _formKey(formKey), _items(std::move(items)) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    column->setAlignment(Qt::AlignTop | Qt::AlignLeading);
    column->addWidget(new HiddenField(_name, _formKey, _items, this));
    const int count = int(_items.size());
    for (int i = 0; i < count; ++i) {
        QWidget *child =
            itemBuilder(_name + QLatin1Char('_') + QString::number(i), i, count, _items[i],
                        [this, i](const QVariant &item) { changed(i, item); });
        if (child)
            column->addWidget(child);
    }
}

void ArrayFormCell::changed(int index, const QVariant &item) {
    if (item.isValid() && index < _items.size())
        _items[index] = item;
    if (_formKey && _formKey->currentForm())
        if (FormField *field = _formKey->currentForm()->field(_name))
            field->didChange(_items);
}
