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

    // The presenter of the window, attached when it is built; null before.
    // Background work that nobody awaits reports through it.
    static ToastPresenter *attached() { return _attached; }
    static void attach(ToastPresenter *presenter) { _attached = presenter; }

private:
    static inline ToastPresenter *_attached = nullptr;
};
