#pragma once

#include "Page.h"

// A form of stacked cells, editing beside viewing.
Page formsPage();
