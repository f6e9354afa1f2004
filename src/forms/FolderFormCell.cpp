/*
 * Sets up a form cell whose field is a folder drop-down, filling the base class's options so that
 * the base constructor builds the drop-down through the field builder.
 */
#include "forms/FolderFormCell.h"

namespace {
FormCell::Options cellOptions(FormKey *formKey, const Summary &folder, bool readOnly,
                              const FolderDropDown::Services &services) {
    FormCell::Options o;
    o.name = QStringLiteral("folder");
    o.formKey = formKey;
    o.cellDecoration.border = true;
    o.cellDecoration.first = true;
    o.readOnly = readOnly;
    o.decorationPadding = QMargins();
    o.contentPadding = QMargins();
    o.fixedPadding = true;
    o.hideCopyButton = true;
    o.key = QStringLiteral("folder-cell");
    // Captured by value, since the builder outlives this function.
    o.fieldBuilder = [formKey, folder, services](FormCell *) -> QWidget * {
        return new FolderDropDown(QStringLiteral("folder"), folder, formKey, services);
    };
    return o;
}
} // namespace

FolderFormCell::FolderFormCell(FormKey *formKey, const Summary &folder, bool readOnly,
                               FolderDropDown::Services services, QWidget *parent)
    : FormCell(cellOptions(formKey, folder, readOnly, services), parent) {}

// The cast holds because the field builder above returns nothing but a FolderDropDown.
FolderDropDown *FolderFormCell::dropDown() const {
    return static_cast<FolderDropDown *>(field());
}
