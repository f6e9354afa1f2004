#pragma once

#include "Page.h"

// The about page of the application with one dialog open over it.
Page dialogsPage();
