#pragma once

#include <QString>

#include <stdexcept>

namespace tvmcore {

// A file that cannot be imported or written: a sentence for the person,
// never a value read from the file.
class ExchangeError : public std::runtime_error {
public:
    explicit ExchangeError(const QString &message)
        : std::runtime_error(message.toStdString()), _message(message) {}

    const QString &message() const { return _message; }

private:
    QString _message;
};

} // namespace tvmcore
