#pragma once

class ScreenFactories;

// Puts the settings pages in place of their placeholders inside the pages
// that the route table builds around them.
void registerSettingsScreens(ScreenFactories &factories);
