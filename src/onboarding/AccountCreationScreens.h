#pragma once

class ScreenFactories;

// Puts the add-account pages and the steps of account creation into the
// router's screen registry.
void registerAccountCreationScreens(ScreenFactories &factories);
