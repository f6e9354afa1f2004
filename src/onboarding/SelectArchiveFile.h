#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

#include <functional>

class FileDialogs;
class FileImportForm;

// Chooses the archive file: a line on where archives come from and the file
// form ("archiveRestoreForm", submit "Next"), with the host's extra views
// under the file field. A valid submission hands the path to onSelected,
// whose answer is the submission's.
class SelectArchiveFile : public QWidget {
    Q_OBJECT
public:
    using OnSelected = std::function<QCoro::Task<bool>(QString path)>;

    SelectArchiveFile(OnSelected onSelected, bool showActions, QList<QWidget *> extra = {},
                      FileDialogs *fileDialogs = nullptr, QWidget *parent = nullptr);

    FileImportForm *form() const { return _form; }

private:
    FileImportForm *_form;
};
