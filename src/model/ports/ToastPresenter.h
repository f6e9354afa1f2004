#pragma once

#include <QString>

#include <functional>

class QWidget;

// The floating success toast and the red error toast.
class ToastPresenter {
public:
    virtual ~ToastPresenter() = default;

    // context: the widget the toast belongs to, or nullptr for the current page.
    virtual void showSuccessMessage(const QString &message, QWidget *context = nullptr) = 0;
    // A success toast with one action button (its label shown in upper case).
    virtual void showSuccessMessage(const QString &message, const QString &actionLabel,
                                    std::function<void()> action, QWidget *context = nullptr) = 0;
    virtual void showErrorMessage(const QString &message) = 0;
};
