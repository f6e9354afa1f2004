#pragma once

// Keeps the process's memory, which holds keys and passwords, out of core
// dump files and, on Linux, out of reach of other processes of the same user.
class CoreDumps {
public:
    // Sets the core file size limit to zero and, on Linux, marks the process
    // not dumpable; false when the platform refused. Where the platform has
    // no such settings there is nothing to do.
    static bool disable();
};
