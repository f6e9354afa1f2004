#pragma once

#include <QString>

#include <exception>

// The text shown to the person for any failure: the core library's own
// message for its failures, one general sentence for internal faults (of the
// bridge or inside the core library), the text form of every other exception.
QString getExceptionMessage(const std::exception &error);
QString getExceptionMessage(std::exception_ptr error);

// The full text of a failure for the log and the error report: an internal
// fault's details included, which the person is never shown in a banner.
QString getExceptionDetails(std::exception_ptr error);
