#pragma once

#include <QByteArray>

#include <cstddef>

namespace tvmcore {

// libcurl's process-wide set-up, done once before the first transfer.
void initialiseCurl();

// Collects an answer's body for CURLOPT_WRITEFUNCTION/CURLOPT_WRITEDATA,
// up to a limit: a larger answer aborts the transfer and sets tooLarge.
struct CurlBodySink {
    QByteArray *body;
    qint64 limit;
    bool tooLarge = false;

    static size_t collect(char *data, size_t size, size_t count, void *sink);
};

} // namespace tvmcore
