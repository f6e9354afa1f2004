#pragma once

#include <QString>

#include <ostream>

// Lets GoogleTest print QStrings in failure messages. It must stay in the
// global namespace, QString's own, where GoogleTest looks for it.
inline void PrintTo(const QString &text, std::ostream *os) {
    *os << text.toStdString();
}
