#pragma once

#include "helpers/AccountContext.h"

class FileDialogs;
class User;

// The account context that the vault's screens hand to the file and contact
// helpers: the signed-in user's handle with the application's dialogs,
// toasts, banner, navigator and clock. Every part lives as long as the
// process, so a running import outlives the screen that started it.
class VaultAccountContext {
public:
    static AccountContext forUser(User &user, QWidget *parent);

    // Tests answer the file dialogs from a queue; null restores the real ones.
    static void setFileDialogs(FileDialogs *dialogs);
};
