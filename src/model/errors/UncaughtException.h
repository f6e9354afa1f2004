#pragma once

#include "model/OrderedJson.h"
#include "model/errors/ErrorInfo.h"

// The last uncaught error with its report, kept for the error screen.
struct UncaughtException {
    ErrorInfo info;
    OrderedJson report;
};
