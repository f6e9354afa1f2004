#pragma once

#include "model/ports/BannerPresenter.h"

// The model's way to the error banner.
class AppBannerPresenter : public BannerPresenter {
public:
    void showErrorMessage(const QString &message) override;
    void remove() override;
};
