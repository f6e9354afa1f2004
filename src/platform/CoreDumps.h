#pragma once

// Keeps the process's memory, which holds keys and passwords, out of core
// dump files.
class CoreDumps {
public:
    // Sets the core file size limit to zero; false when the platform refused.
    // Where the platform has no such limit there is nothing to do.
    static bool disable();
};
