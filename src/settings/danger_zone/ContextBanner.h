#pragma once

#include "model/ports/BannerPresenter.h"

#include <QPointer>
#include <QWidget>

// The red error banner of the page that holds the context widget (a
// dialog's own page, not the page under it).
class ContextBanner : public BannerPresenter {
public:
    explicit ContextBanner(QWidget *context) : _context(context) {}

    void showErrorMessage(const QString &message) override;
    void remove() override;

private:
    QPointer<QWidget> _context;
};
