#pragma once

#include "ffi/api/types/RestoreOptions.h"
#include "model/RestoreArchiveState.h"
#include "onboarding/ArchiveOperations.h"

#include <QWidget>

#include <functional>
#include <vector>

class QCheckBox;

// What an archive holds: its account's address, a warning when that account
// is already on this device, and its folders. Signed in, every folder is a
// checkbox tile ("restore-archive:inventory:" and the folder name) ticked
// while the folder is in the options; signed out the folders are only named.
class ArchiveInventory : public QWidget {
    Q_OBJECT
public:
    struct Options {
        RestoreArchiveState state;
        RestoreOptions options;
        bool signedIn = false;
        bool showActions = false;
        bool showCopy = false;
        std::function<void(const SelectedState &)> onSelected;
        std::function<void()> onSubmit;
        std::function<void()> onCancel;
    };

    explicit ArchiveInventory(Options options, QWidget *parent = nullptr);

    // Ticks the tiles of the folders in `options`.
    void setOptions(const RestoreOptions &options);

private:
    Options _options;
    std::vector<std::pair<Summary, QCheckBox *>> _tiles;
};
