#pragma once

#include "Page.h"

// The form of one secret type in the create, view or edit mode.
Page secretFormsPage();
