#include "forms/PassphraseTypeFormCell.h"

#include "controls/ControlCatalogue.h"
#include "forms/PasswordQuality.h"
#include "forms/PickList.h"

namespace {
CellDecoration firstCell(CellDecoration d) {
    d.first = true;
    return d;
}
} // namespace

PassphraseTypeFormCell::PassphraseTypeFormCell(std::function<void(GeneratorType)> onChanged,
                                               GeneratorType value, CellDecoration cellDecoration,
                                               QWidget *parent)
    : BuilderFormCell(
          QStringLiteral("passphraseType"),
          [onChanged, value](FormCell *cell) -> QWidget * {
              QList<DropDown::Item> items;
              for (GeneratorType t : tvm::enumValues<GeneratorType>())
                  items.append({generatorTypeTitle(t, controlCatalogue(cell)), tvm::enumIndex(t),
                                QStringLiteral("generator-type-%1").arg(tvm::enumIndex(t))});
              auto *drop = pickList(items, tvm::enumIndex(value), [onChanged](const QVariant &v) {
                  if (auto t = tvm::enumFromIndex<GeneratorType>(v.toInt()); t && onChanged)
                      onChanged(*t);
              });
              drop->setObjectName(QStringLiteral("password-assistant:choose-type"));
              return drop;
          },
          std::nullopt, firstCell(cellDecoration), parent) {}

DropDown *PassphraseTypeFormCell::dropDown() const {
    return static_cast<DropDown *>(field());
}
