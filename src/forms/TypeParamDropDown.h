/*
 * Puts typed values on top of an index-based drop-down: the items carry positions, and the class
 * turns a picked position back into a type.
 */
#pragma once

#include "controls/DropDown.h"
#include "ffi/api/vcard/TypeParameter.h"

#include <functional>
#include <memory>

// The vCard TYPE of a contact entry (home, work, a telephone kind, …).
class TypeParamDropDown : public DropDown {
    Q_OBJECT
public:
    TypeParamDropDown(QList<TypeParameter> types, const TypeParameter &type,
                      std::function<void(const TypeParameter &)> onChanged,
                      QWidget *parent = nullptr);

    TypeParameter selected() const { return _selected; }

private:
    // Takes the sink made by the public constructor, so that the base options and the constructor
    // body hold the same function object.
    TypeParamDropDown(QList<TypeParameter> types, const TypeParameter &type,
                      std::function<void(const TypeParameter &)> onChanged,
                      std::shared_ptr<std::function<void(int)>> sink, QWidget *parent);
    // Static because it runs before the base class is constructed.
    static Options dropDownOptions(const QList<TypeParameter> &types, const TypeParameter &type,
                                   QWidget *parent, std::shared_ptr<std::function<void(int)>> sink);

    // Must keep the order given to dropDownOptions(), as the item values are indexes into it.
    QList<TypeParameter> _types;
    TypeParameter _selected;
    std::function<void(const TypeParameter &)> _onChanged;
};
