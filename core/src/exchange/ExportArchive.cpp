#include "exchange/ExportArchive.h"

#include "account/AtomicFile.h"
#include "exchange/ExchangeError.h"
#include "exchange/ZipWriter.h"
#include "files/FileError.h"

#include <QFile>

#include <memory>

namespace tvmcore {

void ExportArchive::write(const QString &path, const QString &scratchDirectory,
                          const std::function<void(ZipWriter &zip)> &fill) {
    if (path.isEmpty())
        throw ExchangeError(QStringLiteral("No file was chosen to export to."));
    AtomicFile::Stream stream(path, scratchDirectory);
    // Made owner-only first: libzip writes its output with the mode of the
    // file it replaces.
    if (!stream.open())
        throw ExchangeError(QStringLiteral("The export could not be started."));
    {
        ZipWriter zip(stream.buildPath());
        fill(zip);
        zip.finish();
    }
    if (!stream.commit())
        throw ExchangeError(QStringLiteral("The export could not be written to the chosen file."));
}

void ExportArchive::addFile(ZipWriter &zip, const QString &name, const QString &source,
                            uint64_t size) {
    zip.addPieces(name, size, [source]() -> ZipWriter::Pieces {
        auto file = std::make_shared<QFile>(source);
        if (!file->open(QIODevice::ReadOnly))
            throw FileError(file->exists() ? QStringLiteral("A stored file could not be read.")
                                           : QStringLiteral("A stored file is missing."));
        auto buffer = std::make_shared<QByteArray>(64 * 1024, Qt::Uninitialized);
        return [file, buffer]() -> std::optional<QByteArrayView> {
            const qint64 n = file->read(buffer->data(), buffer->size());
            if (n < 0)
                throw FileError(QStringLiteral("A stored file could not be read."));
            if (n == 0)
                return std::nullopt;
            return QByteArrayView(buffer->constData(), n);
        };
    });
}

} // namespace tvmcore
