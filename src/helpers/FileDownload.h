#pragma once

#include <QByteArray>

// A finished download: the SHA-256 digest of the body written to disk.
struct FileDownload {
    QByteArray digest;
};
