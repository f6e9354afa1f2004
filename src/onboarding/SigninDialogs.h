#pragma once

class DialogOpeners;

// The dialogs that sign-in opens (the progress overlay and the account-locked
// dialog): those attached by the window, else a plain stand-in that runs the
// sign-in without an overlay and tells of a locked account in a small
// dialog of its own.
class SigninDialogs {
public:
    static DialogOpeners &current();
    static void attach(DialogOpeners *openers);
};
