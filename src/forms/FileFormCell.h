#pragma once

#include "forms/FormCell.h"
#include "forms/FormField.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <memory>

class FileDialogs;
class FileField;

// A file on disk, chosen with the platform's open dialog by a tap on the
// cell, or by Space or Enter while it has the focus; the form holds the
// whole path, the cell shows the file's name.
class FileFormCell : public FormCell {
    Q_OBJECT
public:
    struct FileOptions {
        QString name;
        FormKey *formKey = nullptr;
        QString fieldKey;
        CellDecoration cellDecoration;
        std::optional<QString> label;
        std::optional<QString> errorText;
        bool hideCopyButton = false;
        bool readOnly = false;
        std::optional<QString> filePath;
        FormField::Validator validator;
        QList<PopupMenuCallback> readOnlyPopupMenuItems;
        std::function<void(const QString &)> onChanged;
        TrailingBuilder trailingBuilder;
        // The platform's dialogs when absent.
        FileDialogs *fileDialogs = nullptr;
    };

    explicit FileFormCell(FileOptions options, QWidget *parent = nullptr);

    QString path() const { return _path; }
    FileField *fileField() const;
    // Opens the chooser; a pick becomes the cell's path. Cancelling changes nothing.
    QCoro::Task<void> chooseFile();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    FileFormCell(FileOptions options, std::shared_ptr<QPointer<FileFormCell>> self,
                 QWidget *parent);
    void handlePathChange(const QString &path);

    FileOptions _fileOptions;
    QString _path;
};
