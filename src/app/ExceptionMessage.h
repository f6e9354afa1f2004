#pragma once

#include <QString>

#include <exception>

// The text shown to the person for any failure: the core library's own
// message for its failures, the text form of every other exception.
QString getExceptionMessage(const std::exception &error);
QString getExceptionMessage(std::exception_ptr error);
