/*
 * Answers the FileDialogs port with QFileDialog's static functions, and holds the process-wide
 * choice of which dialogs are used. The static functions block until the dialog closes, so these
 * coroutines never suspend and their tasks are already complete when returned.
 */
#include "helpers/QtFileDialogs.h"

#include "helpers/StandardDirectories.h"
#include "helpers/SuggestedFileName.h"

#include <QDir>
#include <QFileDialog>

namespace {

// QFileDialog reports a cancelled dialog as an empty string, which becomes nullopt here.
std::optional<QString> chosen(const QString &path) {
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

QString filterText(const QStringList &nameFilters) {
    // QFileDialog separates filters with ";;": "A (*.a)" and "B (*.b)" become "A (*.a);;B (*.b)".
    // An empty list gives an empty filter.
    return nameFilters.join(QStringLiteral(";;"));
}

} // namespace

QCoro::Task<std::optional<QString>> QtFileDialogs::openFile(QWidget *parent, QString title,
                                                            QStringList nameFilters) {
    co_return chosen(
        QFileDialog::getOpenFileName(parent, title, documentsDirectory(), filterText(nameFilters)));
}

QCoro::Task<QStringList> QtFileDialogs::openFiles(QWidget *parent, QString title,
                                                  QStringList nameFilters) {
    // Cancelling already yields an empty list, so no conversion is needed.
    co_return QFileDialog::getOpenFileNames(parent, title, documentsDirectory(),
                                            filterText(nameFilters));
}

QCoro::Task<std::optional<QString>> QtFileDialogs::saveFile(QWidget *parent, QString title,
                                                            QString suggestedName) {
    // A label such as "../x" must not steer the dialog to another folder.
    const QString start = QDir(documentsDirectory()).filePath(suggestedFileName(suggestedName));
    co_return chosen(QFileDialog::getSaveFileName(parent, title, start));
}

QCoro::Task<std::optional<QString>> QtFileDialogs::chooseDirectory(QWidget *parent, QString title) {
    co_return chosen(QFileDialog::getExistingDirectory(parent, title, documentsDirectory()));
}

namespace {
// Not owned: an installed object must outlive its use here, until another or null is installed.
FileDialogs *installedFileDialogs = nullptr;
} // namespace

FileDialogs &sharedFileDialogs() {
    static QtFileDialogs platform;
    return installedFileDialogs ? *installedFileDialogs : platform;
}

void installSharedFileDialogs(FileDialogs *dialogs) {
    installedFileDialogs = dialogs;
}
