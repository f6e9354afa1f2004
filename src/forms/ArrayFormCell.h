#pragma once

#include <QVariant>
#include <QWidget>

#include <functional>

class FormKey;
class HiddenField;

// A list of sub-values, one cell per item; the form holds the whole list
// under the cell's name. The items are copied once: a caller that adds or
// removes items builds a new cell.
class ArrayFormCell : public QWidget {
    Q_OBJECT
public:
    // An item's new value, or an invalid variant for none.
    using ChangeCallback = std::function<void(const QVariant &item)>;
    using ItemBuilder = std::function<QWidget *(const QString &childName, int index, int count,
                                                const QVariant &item, ChangeCallback onChanged)>;

    ArrayFormCell(QString name, FormKey *formKey, QVariantList items, ItemBuilder itemBuilder,
                  int spacing, QWidget *parent = nullptr);

    const QVariantList &items() const { return _items; }

private:
    void changed(int index, const QVariant &item);

    QString _name;
    FormKey *_formKey;
    QVariantList _items;
};
