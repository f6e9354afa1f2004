#pragma once

#include "model/errors/ErrorInfo.h"
#include "model/OrderedJson.h"

// The last uncaught error with its report, kept for the error screen.
struct UncaughtException {
    ErrorInfo info;
    OrderedJson report;
};
