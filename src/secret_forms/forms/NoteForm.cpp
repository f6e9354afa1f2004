/*
 * Shows a single text cell between the shared ones and reads it back into a NoteFormRecord on
 * submission.
 */
#include "secret_forms/forms/NoteForm.h"

#include "controls/ControlCatalogue.h"
#include "l10n/AppLocalizations.h"

NoteForm::NoteForm(const SecretFormContext &context, QWidget *parent)
    : SecretFormWidget(context, QStringLiteral("note"), false, parent) {
    const std::optional<NoteFormRecord> &initial = initialValue();
    beginCells();
    std::optional<QString> comment = initial ? initial->userData.comment : std::nullopt;

    // leftOut is asked before the comment is moved into endCells; when the comment is left out,
    // the viewed text cell closes the group. The cell's field is named "text", which
    // getFormDataType reads.
    addSecretTextCell(controlCatalogue(this).note(),
                      initial ? std::optional(initial->text) : std::nullopt,
                      isReadOnly() && leftOut(comment));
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
