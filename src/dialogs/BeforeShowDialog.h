#pragma once

// Clears what would otherwise stand beside a new dialog: open context and
// popup menus, and the error banner of the current page.
void beforeShowDialog();
