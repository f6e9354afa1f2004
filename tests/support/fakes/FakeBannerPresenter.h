/*
 * Keeps error messages in order and counts removals; remove() leaves the logged messages in place.
 */
#pragma once

#include "model/ports/BannerPresenter.h"

#include <QStringList>

class FakeBannerPresenter : public BannerPresenter {
public:
    QStringList errors;
    int removeCount = 0;

    void showErrorMessage(const QString &message) override { errors.append(message); }
    void remove() override { ++removeCount; }
};
