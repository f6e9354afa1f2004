#pragma once

#include "Page.h"

// Every shared control in one window.
Page controlsPage();
