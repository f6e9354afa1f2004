#pragma once

#include "controls/ErrorMessage.h"

// The error view of a finished load: its failure, or the catalogue's
// "unknown async error (snapshot)" when the load holds none.
class AsyncSnapshotError : public ErrorMessage {
    Q_OBJECT
public:
    AsyncSnapshotError(std::exception_ptr error, std::optional<QString> heading = std::nullopt,
                       QWidget *parent = nullptr);
};
