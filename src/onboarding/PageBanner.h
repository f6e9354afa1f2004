#pragma once

#include "model/ports/BannerPresenter.h"

#include <QPointer>
#include <QWidget>

// The error banner of the frame a page stands in (a full-screen dialog has
// its own), so that a failure shows over the page and not under it.
class PageBanner : public BannerPresenter {
public:
    explicit PageBanner(QWidget *page) : _page(page) {}

    void showErrorMessage(const QString &message) override;
    void remove() override;

private:
    QPointer<QWidget> _page;
};
