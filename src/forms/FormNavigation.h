#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class FormActions;

// The action row of a wizard step: the next button alone at the end of the
// line. Without onNext the button is shown disabled. The row never shows a
// cancel button; cancelLabel is kept for hosts that pass one.
class FormNavigation : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::optional<QString> cancelLabel;
        std::optional<QString> nextLabel;
        std::function<void()> onNext;
    };

    explicit FormNavigation(Options options, QWidget *parent = nullptr);

    FormActions *actions() const { return _actions; }
    // Turns Next on with its action, or off without one, in place: a Next
    // that has the focus keeps it.
    void setOnNext(std::function<void()> onNext);

private:
    FormActions *_actions;
    QWidget *_next;
    std::function<void()> _onNext;
};
