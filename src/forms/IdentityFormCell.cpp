#include "forms/IdentityFormCell.h"

#include "controls/ControlCatalogue.h"
#include "forms/IdentityDropDown.h"
#include "l10n/AppLocalizations.h"

namespace {
FormCell::Options cellOptions(FormKey *formKey, IdentityKind kind, bool readOnly, QWidget *parent) {
    FormCell::Options o;
    o.name = QStringLiteral("idKind");
    o.formKey = formKey;
    // Labelled in both modes: a bare "Passport" in a view says nothing.
    o.label = controlCatalogue(parent).identityKindLabel();
    // Read-only there is no folder cell above, so this one starts the group.
    o.cellDecoration.first = readOnly;
    o.readOnly = readOnly;
    if (!readOnly) {
        // The drop-down pads its own value and keeps room for its focus
        // ring; viewed, the kind is a value like any other and takes the
        // paddings of a text cell, so it lines up with the values below it.
        o.decorationPadding = QMargins();
        o.contentPadding = QMargins();
        o.fixedPadding = true;
    }
    o.hideCopyButton = true;
    o.key = QStringLiteral("idKind-cell");
    o.fieldBuilder = [formKey, kind, readOnly](FormCell *) -> QWidget * {
        return new IdentityDropDown(QStringLiteral("idKind"), kind, formKey, readOnly);
    };
    return o;
}
} // namespace

IdentityFormCell::IdentityFormCell(FormKey *formKey, IdentityKind kind, bool readOnly,
                                   QWidget *parent)
    : FormCell(cellOptions(formKey, kind, readOnly, parent), parent) {}

IdentityDropDown *IdentityFormCell::dropDown() const {
    return static_cast<IdentityDropDown *>(field());
}
