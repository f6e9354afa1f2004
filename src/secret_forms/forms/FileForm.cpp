/*
 * Builds the form for a stored file and turns its submitted values into a FileFormRecord. The
 * constructor puts one file cell between beginCells and endCells, which add what the forms share.
 * When viewing, the cell gets a menu built from the context; on submission getFormDataType reads
 * the value back under the same "file" name.
 */
#include "secret_forms/forms/FileForm.h"

#include "controls/ControlCatalogue.h"
#include "forms/FileFormCell.h"
#include "l10n/AppLocalizations.h"
#include "secret_forms/fields/ReadOnlyMenuItems.h"

namespace {

// Taking the name by value puts a copy in the coroutine frame, so the task does not depend on the
// menu lambda that started it.
QCoro::Task<std::optional<QString>> fileNameOf(std::optional<QString> name) {
    co_return name;
}

} // namespace

FileForm::FileForm(const SecretFormContext &context, QWidget *parent)
    : SecretFormWidget(context, QStringLiteral("file"), false, parent) {
    const AppLocalizations &messages = controlCatalogue(this);
    const std::optional<FileFormRecord> &initial = initialValue();
    beginCells();
    std::optional<QString> comment = initial ? initial->userData.comment : std::nullopt;

    FileFormCell::FileOptions file;
    file.name = QStringLiteral("file");
    file.formKey = formKey();
    file.fieldKey = key(QStringLiteral("path-input"));
    // endCells adds no cell for a comment that leftOut rejects, so when viewing the file cell must
    // then close the group itself.
    file.cellDecoration = cellDecoration(isReadOnly() && leftOut(comment));
    // The same word in every language.
    file.label = QStringLiteral("File");
    file.errorText = errors().value(file.name);
    file.readOnly = isReadOnly();
    std::optional<QString> storedName;
    if (initial)
        storedName = initial->file;
    file.filePath = storedName;
    file.validator = [this](const QVariant &value) {
        return requiredValidator(QStringLiteral("file"), value);
    };
    if (isReadOnly()) {
        const SecretFormContext &c = this->context();
        if (c.secretData)
            file.readOnlyPopupMenuItems.append(
                getFileDownloadMenuItem(this, c.user, c.folder, *c.secretData));
        file.readOnlyPopupMenuItems.append(copyValueMenuItem(
            this, [storedName] { return fileNameOf(storedName); }, messages.copyName(),
            QStringLiteral("view-secret:copy-name")));
        // Stays empty without onPreview and is passed on that way; otherwise the adapter drops the
        // metadata, which onPreview does not take.
        std::function<void(const FileMetaData &)> preview;
        if (c.onPreview)
            preview = [show = c.onPreview](const FileMetaData &) { show(); };
        file.readOnlyPopupMenuItems.append(getFilePopupMenuItems(this, c.fileMeta, preview));
    }
    addCell(new FileFormCell(std::move(file)));
    endCells(std::move(comment));
}

QCoro::Task<FileFormRecord> FileForm::getFormDataType(FormData data) {
    FileFormRecord record;
    fillShared(record, data);
    // The chosen path, or the stored file's name when nothing new was chosen.
    record.file = text(data, QStringLiteral("file"));
    UserData userData = co_await recordUserData(data);
    record.userData = std::move(userData);
    co_return record;
}
