#pragma once

class ScreenFactories;

// The application's screen registry: every page, shell and frame of the
// features and the shell, and the not-found page. Filled on first use.
class AppScreens {
public:
    static ScreenFactories &factories();
};
