/*
 * Offers a list of contact types as a drop-down that works with plain indexes. The base class
 * needs its options before this object's members exist, so its change handler calls through a
 * shared function, the sink, which starts empty and is filled in the constructor body. A pick then
 * runs from the handler through the sink to _selected and the caller's callback.
 */
#include "forms/TypeParamDropDown.h"

#include "controls/ControlCatalogue.h"
#include "model/TypeParameterExtension.h"

DropDown::Options
TypeParamDropDown::dropDownOptions(const QList<TypeParameter> &types, const TypeParameter &type,
                                   QWidget *parent,
                                   std::shared_ptr<std::function<void(int)>> sink) {
    Options o;
    o.onChanged = [sink](const QVariant &value) -> QCoro::Task<std::optional<bool>> {
        // The sink is empty until the constructor body sets it; calling an empty std::function
        // would throw.
        if (*sink)
            (*sink)(value.toInt());
        co_return true;
    };
    const AppLocalizations &messages = controlCatalogue(parent);
    // Each item's value is its position in the list: picking the third entry sends 2, which the
    // sink uses to look up _types[2].
    for (qsizetype i = 0; i < types.size(); ++i)
        o.items.append(Item{TypeParameterExtension::title(types[i], messages), int(i),
                            QStringLiteral("type-param-%1").arg(i)});
    // A type that is not in the list gives -1, which is raised to 0, so the first item is
    // preselected.
    o.value = int(std::max<qsizetype>(0, types.indexOf(type)));
    o.monospace = true;
    o.isDense = true;
    o.borderRadius = 4;
    return o;
}

TypeParamDropDown::TypeParamDropDown(QList<TypeParameter> types, const TypeParameter &type,
                                     std::function<void(const TypeParameter &)> onChanged,
                                     QWidget *parent)
    : TypeParamDropDown(std::move(types), type, std::move(onChanged),
                        std::make_shared<std::function<void(int)>>(), parent) {}

// The base is initialised first and reads the list by reference; only then is the list moved into
// _types.
TypeParamDropDown::TypeParamDropDown(QList<TypeParameter> types, const TypeParameter &type,
                                     std::function<void(const TypeParameter &)> onChanged,
                                     std::shared_ptr<std::function<void(int)>> sink,
                                     QWidget *parent)
    : DropDown(dropDownOptions(types, type, parent, sink), parent), _types(std::move(types)),
      _selected(type), _onChanged(std::move(onChanged)) {
    setObjectName(QStringLiteral("type-param"));
    // Called while the pick is handled, so this object is alive.
    *sink = [this](int index) {
        if (index < 0 || index >= _types.size())
            return;
        // Stored before the callback runs, so a handler that calls selected() already gets the new
        // type.
        _selected = _types[index];
        if (_onChanged)
            _onChanged(_selected);
    };
}
