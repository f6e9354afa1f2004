#pragma once

#include <QString>

// Information and warning lines of the application log, written through the
// core library and never awaited. Before the core library is initialised the
// line goes to the Qt log instead, so that logging never fails its caller.
// Lines never carry secrets, passwords, labels or decrypted values.
class CoreLog {
public:
    static void info(const QString &line);
    static void warn(const QString &line);
};
