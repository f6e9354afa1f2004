#include "forms/BuilderFormCell.h"

namespace {
FormCell::Options builderOptions(QString name, FormCell::FieldBuilder builder,
                                 std::optional<QString> label, CellDecoration decoration) {
    FormCell::Options o;
    o.name = std::move(name);
    o.fieldBuilder = std::move(builder);
    o.label = std::move(label);
    o.cellDecoration = std::move(decoration);
    o.decorationPadding = QMargins();
    o.contentPadding = QMargins();
    o.fixedPadding = true;
    return o;
}
} // namespace

BuilderFormCell::BuilderFormCell(QString name, FieldBuilder builder, std::optional<QString> label,
                                 CellDecoration cellDecoration, QWidget *parent)
    : FormCell(builderOptions(std::move(name), std::move(builder), std::move(label),
                              std::move(cellDecoration)),
               parent) {}
