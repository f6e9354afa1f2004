#pragma once

#include "ffi/api/types/RestoreOptions.h"
#include "model/RestoreArchiveState.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class ArchiveInventory;
class FileDialogs;
class QVBoxLayout;

// The first page of the restore dialog: the archive file form (its action
// row hidden: the dialog's own "Next" submits it) under the overwrite
// warning, then, once read, the inventory with its folder checklist. A read
// archive goes to onSelected with every folder selected; each change of the
// checklist goes to onOptionsChanged.
class RestoreAccount : public QWidget {
    Q_OBJECT
public:
    using OnSelected = std::function<void(const RestoreArchiveState &, const RestoreOptions &)>;
    using OnOptionsChanged = std::function<void(const RestoreOptions &)>;

    RestoreAccount(OnSelected onSelected, OnOptionsChanged onOptionsChanged,
                   FileDialogs *fileDialogs = nullptr, QWidget *parent = nullptr);

    const std::optional<RestoreArchiveState> &archive() const { return _archive; }
    const RestoreOptions &options() const { return _options; }

private:
    static QCoro::Task<bool> read(QPointer<RestoreAccount> self, QString path);
    void showInventory();

    OnSelected _onSelected;
    OnOptionsChanged _onOptionsChanged;
    std::optional<RestoreArchiveState> _archive;
    RestoreOptions _options;
    QVBoxLayout *_column;
    QPointer<QWidget> _shown;
    ArchiveInventory *_inventory = nullptr;
};
