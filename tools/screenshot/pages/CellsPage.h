#pragma once

#include "Page.h"

// The link, date, file and choice cells, the sections and the navigation
// row, editing beside viewing.
Page cellsPage();
