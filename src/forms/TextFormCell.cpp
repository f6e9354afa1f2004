/*
 * Splits one set of options between the cell, which gets the label, error text and menu, and the
 * line field inside it, which gets the value, validator and input handlers. Name and form key go
 * to both.
 */
#include "forms/TextFormCell.h"

namespace {
FormCell::Options cellOptions(const TextFormCell::TextOptions &t) {
    FormCell::Options o;
    o.name = t.name;
    o.formKey = t.formKey;
    o.cellDecoration = t.cellDecoration;
    o.label = t.label;
    o.errorText = t.errorText;
    o.optional = t.optional;
    o.readOnly = t.readOnly;
    o.readOnlyPopupMenuItems = t.readOnlyPopupMenuItems;
    // Captures a copy of the options, because the builder is stored in the cell's options and must
    // not refer to the caller's object.
    o.fieldBuilder = [t](FormCell *cell) -> QWidget * {
        SingleLineField::Options f;
        f.name = t.name;
        f.formKey = t.formKey;
        f.autofocus = t.autofocus;
        f.initialValue = t.initialValue;
        f.onSubmitted = t.onSubmitted;
        f.onChanged = t.onChanged;
        f.inputFormatter = t.inputFormatter;
        f.validator = t.validator;
        // Asks the cell, not the options, so the field follows whatever the cell has settled on.
        f.readOnly = cell->isReadOnly();
        f.hint = t.hint;
        f.monospace = true;
        f.key = t.fieldKey;
        return new SingleLineField(std::move(f));
    };
    return o;
}
} // namespace

TextFormCell::TextFormCell(TextOptions options, QWidget *parent)
    : FormCell(cellOptions(options), parent) {}
