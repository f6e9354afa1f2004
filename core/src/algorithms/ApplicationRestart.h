#pragma once

// The core library's part of a restart. On Linux the package manager has
// replaced the files already and the core holds nothing that outlives a
// clean shutdown, so there is nothing to do here: the application itself
// quits cleanly and starts its executable again (AppRestart), which the
// core, without an event loop or a window, cannot do.
class ApplicationRestart {
public:
    static void restart() {}
};
