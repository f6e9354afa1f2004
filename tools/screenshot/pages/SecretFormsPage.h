#pragma once

#include "Page.h"

// The login form of a new account in the create, view or edit mode.
Page secretFormsPage();
