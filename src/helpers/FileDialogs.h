#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// The platform's open, save and directory dialogs, as a port so that tests
// answer them from a queue (QtFileDialogs is the real one). Every answer is
// nothing when the person cancels.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    // nameFilters in QFileDialog's form, e.g. "Contacts (*.vcf)"; empty accepts every file.
    virtual QCoro::Task<std::optional<QString>> openFile(QWidget *parent, QString title,
                                                         QStringList nameFilters) = 0;
    // An empty list when cancelled.
    virtual QCoro::Task<QStringList> openFiles(QWidget *parent, QString title,
                                               QStringList nameFilters) = 0;
    // suggestedName is offered as the file name; it is made safe before use.
    virtual QCoro::Task<std::optional<QString>> saveFile(QWidget *parent, QString title,
                                                         QString suggestedName) = 0;
    virtual QCoro::Task<std::optional<QString>> chooseDirectory(QWidget *parent, QString title) = 0;
};
