#include "secret_forms/forms/NoteForm.h"

#include "controls/ControlCatalogue.h"
#include "forms/MultiLineFormCell.h"
#include "l10n/AppLocalizations.h"

NoteForm::NoteForm(const SecretFormContext &context, QWidget *parent)
    : SecretFormWidget(context, QStringLiteral("note"), false, parent) {
    const std::optional<NoteFormRecord> &initial = initialValue();
    beginCells();
    std::optional<QString> comment = initial ? initial->userData.comment : std::nullopt;

    MultiLineFormCell::MultiLineOptions note;
    note.name = QStringLiteral("text");
    note.formKey = formKey();
    note.fieldKey = key(QStringLiteral("text-input"));
    note.cellDecoration = cellDecoration(isReadOnly() && leftOut(comment));
    note.label = controlCatalogue(this).note();
    note.errorText = errors().value(note.name);
    note.readOnly = isReadOnly();
    note.autofocus = autofocusField() == note.name;
    if (initial)
        note.initialValue = initial->text;
    note.validator = [this](const QVariant &value) {
        return requiredValidator(QStringLiteral("text"), value);
    };
    note.readOnlyPopupMenuItems = copyMenu(note.initialValue);
    // Hidden in the view mode until the person asks to see it.
    note.obscureText = isReadOnly();
    note.viewable = isReadOnly();
    addCell(new MultiLineFormCell(std::move(note)));
    endCells(std::move(comment));
}

QCoro::Task<NoteFormRecord> NoteForm::getFormDataType(FormData data) {
    NoteFormRecord record;
    fillShared(record, data);
    // Neither the text nor the name is trimmed here.
    record.text = text(data, QStringLiteral("text"));
    UserData userData = co_await recordUserData(data);
    record.userData = std::move(userData);
    co_return record;
}
