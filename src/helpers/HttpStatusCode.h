#pragma once

#include <QtGlobal>

#include <stdexcept>
#include <string>

// An HTTP answer with a status other than the one expected.
class HttpStatusCode : public std::runtime_error {
public:
    explicit HttpStatusCode(qint64 code)
        : std::runtime_error("unexpected status code " + std::to_string(code)), _code(code) {}

    qint64 code() const { return _code; }

private:
    qint64 _code;
};
