#pragma once

#include "Page.h"

// The tags cell with its suggestions open, the one-time-code cell and the
// deletion confirmation in its name and identity stages.
Page confirmPage();
