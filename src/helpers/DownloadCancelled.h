#pragma once

#include "helpers/DownloadError.h"

// The download was cancelled by its caller; nothing was kept of it.
class DownloadCancelled : public DownloadError {
public:
    DownloadCancelled() : DownloadError(QStringLiteral("the download was cancelled")) {}
};
