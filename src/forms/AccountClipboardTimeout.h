#pragma once

#include <cstdint>

class QWidget;

// The seconds after which a secret copied from `context` is cleared from the
// clipboard: the signed-in account's clipboard timeout (zero or less: never).
// Dialogs and popups stand outside the user scope, on the main navigator's
// layers; there the application model's signed-in user answers. Signed out,
// the default.
int64_t accountClipboardSeconds(const QWidget *context);
