#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

#include <optional>

class FileDialogs;
class ImportArchiveBody;

// Adds an account to this device from a backup archive: the title and the
// scrolled import body, which chooses the archive, reviews it, imports it
// and closes the dialog itself. No actions; a tap outside closes it.
class ImportAccountDialog : public QWidget {
    Q_OBJECT
public:
    explicit ImportAccountDialog(FileDialogs *fileDialogs = nullptr, QWidget *parent = nullptr);

    ImportArchiveBody *body() const { return _body; }

signals:
    // Only when dismissed; an import closes the dialog from its body.
    void finished(std::optional<bool> nothing);

public slots:
    void cancel();

private:
    ImportArchiveBody *_body;
};

// Opens the dialog ("import-account") and answers when it closes.
// fileDialogs: the platform's when none is given.
QCoro::Task<void> openImportAccountDialog(FileDialogs *fileDialogs = nullptr);
