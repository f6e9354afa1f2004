#pragma once

// Restart after an installed update. On Linux the package manager replaces
// the files and the running process keeps working until the person restarts
// it, so there is nothing for the core to do and the restart succeeds.
class ApplicationRestart {
public:
    static void restart() {}
};
