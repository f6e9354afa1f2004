#pragma once

#include "ffi/api/types/Summary.h"
#include "model/Result.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QWidget;

// The dialogs that the drawer's menus open, as the application hands them
// in. The drawer needs nothing else of the dialog framework.
struct DrawerFolderDialogs {
    std::function<void(QWidget *context)> openNewFolder;
    // Nothing when the dialog was dismissed; the deletion's outcome otherwise.
    std::function<QCoro::Task<std::optional<Result<Summary>>>(QWidget *context, Summary folder)>
        openDeleteFolder;
    std::function<void(QWidget *context, Summary folder)> openFolderInfo;
};
