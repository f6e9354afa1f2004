#pragma once

#include <QString>

#include <optional>

// One uncaught error as the error screen and the report show it.
struct ErrorInfo {
    static inline const QString applicationKind = QStringLiteral("Application");
    static inline const QString frameworkKind = QStringLiteral("Framework");

    QString kind; // applicationKind or frameworkKind
    QString message;
    std::optional<QString> stackTrace;
};
