#pragma once

#include <QString>

#include <functional>

namespace tvmcore {

class ZipWriter;

// A ZIP export written to the path the person chose: built owner-only in
// the private scratch folder and placed in one step (AtomicFile::Stream), so
// that a failure leaves the path as it was. Throws ExchangeError.
class ExportArchive {
public:
    static void write(const QString &path, const QString &scratchDirectory,
                      const std::function<void(ZipWriter &zip)> &fill);
    // An entry copied from a file on disk piece by piece while the archive
    // is written.
    static void addFile(ZipWriter &zip, const QString &name, const QString &source, uint64_t size);
};

} // namespace tvmcore
