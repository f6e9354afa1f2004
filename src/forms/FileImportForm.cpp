/*
 * Builds a form with a single file cell and turns its submitted data into a FileImportFormState.
 * The cell registers under "file", the same key that the error lookup, the validator and
 * getFormDataType() use, so these have to change together.
 */
#include "forms/FileImportForm.h"

#include "forms/FileFormCell.h"

#include <QVBoxLayout>

FileImportForm::FileImportForm(Options options, std::optional<FileImportFormState> initialValue,
                               SubmitHandler onSubmit, FileDialogs *fileDialogs, QWidget *parent)
    : FormWidget(std::move(options), std::move(initialValue), std::move(onSubmit), parent) {
    FileFormCell::FileOptions f;
    f.name = QStringLiteral("file");
    f.formKey = formKey();
    f.fieldKey = QStringLiteral("file-import:path-input");
    f.cellDecoration = CellDecoration::lone();
    f.label = QStringLiteral("File");
    f.errorText = errors().value(QStringLiteral("file"));
    // Never read-only: the person can always choose a file.
    f.readOnly = false;
    // Read through the member function: the parameter of the same name was already moved into the
    // base class.
    if (this->initialValue())
        f.filePath = this->initialValue()->file;
    f.validator = [this](const QVariant &value) {
        return requiredValidator(QStringLiteral("file"), value);
    };
    f.fileDialogs = fileDialogs;
    _cell = new FileFormCell(std::move(f));
    cellsLayout()->addWidget(_cell);
    cellsLayout()->setAlignment(Qt::AlignTop);
}

QCoro::Task<FileImportFormState> FileImportForm::getFormDataType(FormData data) {
    // No cell for "name" is added here, so it is read as optional, while the path comes from the
    // "file" entry.
    co_return FileImportFormState{getOptionalFieldValue(data, QStringLiteral("name")),
                                  dataValue(data, QStringLiteral("file")).toString()};
}
