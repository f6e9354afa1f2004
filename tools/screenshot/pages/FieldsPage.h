#pragma once

#include "Page.h"

// A secret form's custom-field section, or one of the field dialogs.
Page fieldsPage();
