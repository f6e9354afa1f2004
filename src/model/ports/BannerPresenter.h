#pragma once

#include <QString>

// The red error banner at the top of the current page.
class BannerPresenter {
public:
    virtual ~BannerPresenter() = default;

    virtual void showErrorMessage(const QString &message) = 0;
    virtual void remove() = 0;
};
