#pragma once

#include "ffi/api/types/GeneratedPassword.h"

#include <QObject>

#include <functional>

// Measures typed passwords in the core library. Answers may arrive in any
// order; only the answer for the newest text is delivered, so a slow answer
// for an earlier text never overwrites the current one. A failure is
// reported in the background and delivers nothing.
class StrengthMeasurer : public QObject {
    Q_OBJECT
public:
    explicit StrengthMeasurer(std::function<void(const GeneratedPassword &)> onMeasured,
                              QObject *parent = nullptr);

    // Empty text is delivered at once as score 0.
    void measure(const QString &text);

private:
    std::function<void(const GeneratedPassword &)> _onMeasured;
    quint64 _requests = 0;
};
