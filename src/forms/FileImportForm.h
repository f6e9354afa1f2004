#pragma once

#include "forms/FormWidget.h"

class FileDialogs;
class FileFormCell;

struct FileImportFormState {
    // Absent here; hosts that need a name take the file's base name.
    std::optional<QString> name;
    QString file;
};

// Asks for the path of a file to import. The file can be chosen even when
// the form is read-only.
class FileImportForm : public FormWidget<FileImportFormState> {
    Q_OBJECT
public:
    FileImportForm(Options options, std::optional<FileImportFormState> initialValue,
                   SubmitHandler onSubmit, FileDialogs *fileDialogs = nullptr,
                   QWidget *parent = nullptr);

    FileFormCell *cell() const { return _cell; }

protected:
    QCoro::Task<FileImportFormState> getFormDataType(FormData data) override;

private:
    FileFormCell *_cell;
};

using FileImportFormHandler = FileImportForm;
