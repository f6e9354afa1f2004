/*
 * Hides the context menu, closes open popups from the topmost down, then removes the banner.
 */
#include "dialogs/BeforeShowDialog.h"

#include "controls/AppBanner.h"
#include "icons/ContextMenuController.h"

#include <QApplication>

void beforeShowDialog() {
    ContextMenuController::instance().hide();
    // The limit of 16 ends the loop even if a popup refuses to close.
    for (int left = 16; left > 0; --left) {
        QWidget *popup = QApplication::activePopupWidget();
        if (!popup)
            break;
        popup->close();
    }
    AppBanner::remove();
}
