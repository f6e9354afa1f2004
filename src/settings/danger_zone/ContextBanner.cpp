/*
 * Forwards banner calls to the page holding the context widget, and does nothing once that widget
 * has been deleted.
 */
#include "settings/danger_zone/ContextBanner.h"

#include "controls/AppBanner.h"
#include "controls/Messenger.h"

void ContextBanner::showErrorMessage(const QString &message) {
    if (_context)
        AppBanner::showErrorMessage(message, _context);
}

void ContextBanner::remove() {
    if (!_context)
        return;
    if (Messenger *messenger = Messenger::of(_context))
        messenger->removeBanner();
}
