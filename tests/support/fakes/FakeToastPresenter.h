/*
 * Records the toasts a test causes instead of showing them, with success and error texts in
 * separate lists, each in call order.
 */
#pragma once

#include "model/ports/ToastPresenter.h"

#include <QStringList>

class FakeToastPresenter : public ToastPresenter {
public:
    QStringList successes;
    QStringList errors;
    // The action labels of the successes that had one, and the last action.
    QStringList actionLabels;
    // Empty until a success with an action arrives; the next such success replaces it, and a plain
    // one leaves it alone.
    std::function<void()> lastAction;

    void showSuccessMessage(const QString &message, QWidget *) override {
        successes.append(message);
    }
    void showSuccessMessage(const QString &message, const QString &actionLabel,
                            std::function<void()> action, QWidget *) override {
        successes.append(message);
        actionLabels.append(actionLabel);
        lastAction = std::move(action);
    }
    void showErrorMessage(const QString &message) override { errors.append(message); }
};
