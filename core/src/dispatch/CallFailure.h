#pragma once

#include <QString>

#include <stdexcept>

namespace tvmcore {

// A failure that the application shows as it stands: a short human sentence
// that never carries a secret or a stored value.
class CallFailure : public std::runtime_error {
public:
    explicit CallFailure(const QString &message)
        : std::runtime_error(message.toStdString()), _message(message) {}

    const QString &message() const { return _message; }

private:
    QString _message;
};

} // namespace tvmcore
