#pragma once

class ScreenFactories;

// Puts the signed-out pages (launch, account chooser, sign-in) into the
// router's screen registry.
void registerOnboardingScreens(ScreenFactories &factories);
