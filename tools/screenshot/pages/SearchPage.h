#pragma once

#include "Page.h"

// The search page with a query typed, optionally the filter sheet open.
Page searchPage();
