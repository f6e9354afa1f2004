#pragma once

class ScreenFactories;

// The pages the route tree's entries build around their screens: the
// account shell, the list shells, the settings pages and the error screen.
// The screens inside them come from the factories' contents, placeholders
// until they are registered.
class RoutePages {
public:
    static void registerOn(ScreenFactories &factories);
};
