#pragma once

#include "Page.h"

// The password assistant, the passphrase choice in both branches and the
// rotate-password form.
Page passwordsPage();
