/*
 * Lets a tap or a key press on the cell open a file dialog and stores the picked path. Both routes
 * start chooseFile(), which waits for the dialog and hands a pick to handlePathChange(); that
 * updates the cell, the inner FileField with its form value, and last the onChanged callback.
 */
#include "forms/FileFormCell.h"

#include "forms/FileField.h"
#include "helpers/FileStorage.h"
#include "helpers/QtFileDialogs.h"
#include "model/Detached.h"

#include <QKeyEvent>
#include <QPointer>

namespace {
// The options are built before the cell exists, so the tap handler gets a shared holder that the
// constructor fills in later. The holder's QPointer is null before that and again after the cell
// is destroyed.
FormCell::Options cellOptions(const FileFormCell::FileOptions &f,
                              const std::shared_ptr<QPointer<FileFormCell>> &self) {
    FormCell::Options o;
    o.name = f.name;
    o.formKey = f.formKey;
    o.cellDecoration = f.cellDecoration;
    o.label = f.label;
    o.errorText = f.errorText;
    o.readOnly = f.readOnly;
    o.trailingBuilder = f.trailingBuilder;
    o.readOnlyPopupMenuItems = f.readOnlyPopupMenuItems;
    o.hideCopyButton = f.hideCopyButton;
    o.key = f.name + QStringLiteral("-cell");
    if (!f.readOnly)
        o.onTap = [self] {
            if (*self)
                detached((*self)->chooseFile(), QStringLiteral("file choice"));
        };
    // Captures a copy, because the constructor moves the options it was given into _fileOptions.
    o.fieldBuilder = [f](FormCell *) -> QWidget * {
        FileField::Options field;
        field.name = f.name;
        field.formKey = f.formKey;
        field.fieldKey = f.fieldKey;
        field.filePath = f.filePath;
        field.validator = f.validator;
        return new FileField(std::move(field));
    };
    return o;
}
} // namespace

FileFormCell::FileFormCell(FileOptions options, QWidget *parent)
    : FileFormCell(std::move(options), std::make_shared<QPointer<FileFormCell>>(), parent) {}

// The base is initialised before the members, so cellOptions() reads the options before they are
// moved away, and _path reads them from _fileOptions, which is declared ahead of it.
FileFormCell::FileFormCell(FileOptions options, std::shared_ptr<QPointer<FileFormCell>> self,
                           QWidget *parent)
    : FormCell(cellOptions(options, self), parent), _fileOptions(std::move(options)),
      _path(_fileOptions.filePath.value_or(QString())) {
    *self = this;
    // The entry takes no focus; the cell itself is the Tab stop, to choose a
    // file or, viewed, to open its menu (download, open).
    if (!_fileOptions.readOnly || !_fileOptions.readOnlyPopupMenuItems.isEmpty())
        setFocusPolicy(Qt::StrongFocus);
}

void FileFormCell::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    // The keypad's Enter arrives with KeypadModifier, which is masked out so that it counts as a
    // plain press. Shift+Space keeps its modifier and goes to the base class.
    if (!_fileOptions.readOnly && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        detached(chooseFile(), QStringLiteral("file choice"));
        return;
    }
    FormCell::keyPressEvent(event);
}

FileField *FileFormCell::fileField() const {
    return static_cast<FileField *>(field());
}

QCoro::Task<void> FileFormCell::chooseFile() {
    QPointer<FileFormCell> self(this);
    // The same dialogs as the secret actions' downloads, the platform's unless
    // a test answers them.
    FileDialogs &dialogs =
        _fileOptions.fileDialogs ? *_fileOptions.fileDialogs : sharedFileDialogs();
    const std::optional<QString> path = co_await openAnyFile(dialogs, window());
    // An empty result is a cancelled dialog: the earlier path stays and onChanged does not run.
    if (!self || !path)
        co_return;
    self->handlePathChange(*path);
}

void FileFormCell::handlePathChange(const QString &path) {
    _path = path;
    // The form's value is updated before the callback, so a listener that reads the form finds the
    // new path.
    fileField()->setPath(path);
    if (_fileOptions.onChanged)
        _fileOptions.onChanged(path);
}
