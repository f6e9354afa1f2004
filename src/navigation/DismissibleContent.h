#pragma once

// What the frame inside a modal dialog route tells the route: whether Escape
// may close it. The frames themselves belong to the dialogs above the
// navigation.
class DismissibleContent {
public:
    virtual bool isDismissible() const = 0;

protected:
    ~DismissibleContent() = default;
};
