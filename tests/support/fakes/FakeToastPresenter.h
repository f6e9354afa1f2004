#pragma once

#include "model/ports/ToastPresenter.h"

#include <QStringList>

class FakeToastPresenter : public ToastPresenter {
public:
    QStringList successes;
    QStringList errors;

    void showSuccessMessage(const QString &message, QWidget *) override {
        successes.append(message);
    }
    void showErrorMessage(const QString &message) override { errors.append(message); }
};
