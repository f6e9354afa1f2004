/*
 * Implements the ToastPresenter port on top of the controls, so that callers holding the port need
 * not know how toasts are drawn.
 */
#pragma once

#include "model/ports/ToastPresenter.h"

// The model's way to the toasts.
class AppToastPresenter : public ToastPresenter {
public:
    void showSuccessMessage(const QString &message, QWidget *context = nullptr) override;
    void showSuccessMessage(const QString &message, const QString &actionLabel,
                            std::function<void()> action, QWidget *context = nullptr) override;
    void showErrorMessage(const QString &message) override;
};
