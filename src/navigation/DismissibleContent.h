#pragma once

// What the frame inside a modal dialog route tells the route: whether Escape
// may close it, and whether the dialog takes the dismissal over (to ask
// about a typed change before it is lost). The frames themselves belong to
// the dialogs above the navigation.
class DismissibleContent {
public:
    virtual bool isDismissible() const = 0;
    // Escape or a tap outside the dialog: true when the dialog took it
    // over; otherwise the route closes.
    virtual bool takeDismissal() { return false; }

protected:
    ~DismissibleContent() = default;
};
