#pragma once

#include "Page.h"

// The drawer of a signed-up account with sample folders, counts and tags,
// over the page's leading edge.
Page drawerPage();
