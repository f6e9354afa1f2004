/*
 * Forwards the model's banner calls to AppBanner, passing no context of its own.
 */
#include "controls/AppBannerPresenter.h"

#include "controls/AppBanner.h"

void AppBannerPresenter::showErrorMessage(const QString &message) {
    AppBanner::showErrorMessage(message);
}

void AppBannerPresenter::remove() {
    AppBanner::remove();
}
