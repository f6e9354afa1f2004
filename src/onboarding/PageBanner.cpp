/*
 * Forwards to AppBanner; showing an error needs the page, removing doesn't.
 */
#include "onboarding/PageBanner.h"

#include "controls/AppBanner.h"

void PageBanner::showErrorMessage(const QString &message) {
    AppBanner::showErrorMessage(message, _page);
}

void PageBanner::remove() {
    AppBanner::remove();
}
