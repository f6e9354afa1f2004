#pragma once

class ScreenFactories;

// The frames of the signed-out screens: each screen of the home shell
// stands padded in a HomeLayout with the app bar, back action and
// background its route asks for. The sign-in page of an account the device
// does not know is the "Account Not Found" error page instead.
class HomeShellPages {
public:
    static void registerOn(ScreenFactories &factories);
};
