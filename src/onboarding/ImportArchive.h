#pragma once

#include "ffi/api/types/RestoreOptions.h"
#include "model/RestoreArchiveState.h"
#include "onboarding/ArchiveOperations.h"

#include <QWidget>

#include <functional>
#include <optional>

class ArchiveInventory;
class FileDialogs;
class QVBoxLayout;

// The review of a read archive in the import dialog. An archive of an
// account already on this device offers only "Sign in" (a restore needs
// that account signed in); otherwise the inventory with "Import archive",
// which imports it under the progress overlay.
class ReviewArchiveInventory : public QWidget {
    Q_OBJECT
public:
    ReviewArchiveInventory(RestoreArchiveState state, RestoreOptions options,
                           std::function<void()> onCancel,
                           std::function<void(const RestoreOptions &)> onOptionsChanged,
                           QWidget *parent = nullptr);

private:
    void startImport();

    RestoreArchiveState _state;
    RestoreOptions _options;
    ArchiveInventory *_inventory = nullptr;
    std::function<void(const RestoreOptions &)> _onOptionsChanged;
};

// The import of an archive as a new account: the file choice, then the
// review; "Cancel" on the review forgets the archive. Every reading replaces
// the archive and selects all its folders.
class ImportArchive : public QWidget {
    Q_OBJECT
public:
    explicit ImportArchive(FileDialogs *fileDialogs = nullptr, QWidget *parent = nullptr);

    const std::optional<RestoreArchiveState> &archive() const { return _archive; }
    const RestoreOptions &options() const { return _options; }

signals:
    // The review took the file choice's place, or the other way round; the
    // review has its own Cancel.
    void stepChanged();

private:
    static QCoro::Task<bool> read(QPointer<ImportArchive> self, QString path);
    void rebuild();

    FileDialogs *_fileDialogs;
    std::optional<RestoreArchiveState> _archive;
    RestoreOptions _options;
    QVBoxLayout *_column;
    QPointer<QWidget> _shown;
};

// The body of the import-account dialog: ImportArchive centred in a box at
// most 640 wide.
class ImportArchiveBody : public QWidget {
    Q_OBJECT
public:
    explicit ImportArchiveBody(FileDialogs *fileDialogs = nullptr, QWidget *parent = nullptr);

    ImportArchive *importArchive() const { return _import; }

private:
    ImportArchive *_import;
};
