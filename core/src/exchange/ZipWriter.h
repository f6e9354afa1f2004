#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <functional>
#include <list>
#include <optional>

struct zip;

namespace tvmcore {

// Writes a new ZIP archive at a path (a file being built in the private
// scratch folder, see AtomicFile::Stream); the entries are written when the
// archive is finished. Failures throw ExchangeError.
class ZipWriter {
public:
    explicit ZipWriter(const QString &path);
    ~ZipWriter();
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    // Compressed with deflate unless `store`. `name` is written as given.
    void add(const QString &name, const QByteArray &content, bool store = false);

    // The next piece of an entry's content (valid until the next call), or
    // nothing at its end.
    using Pieces = std::function<std::optional<QByteArrayView>()>;
    // An entry of `size` bytes produced piece by piece while the archive is
    // written, so that no copy of it is ever kept whole: `open` is called
    // then. Whatever either throws fails finish() with its sentence.
    void addPieces(const QString &name, uint64_t size, std::function<Pieces()> open);
    // Writes the archive; nothing is written when it is dropped unfinished.
    void finish();

    struct Streamed {
        uint64_t size = 0;
        std::function<Pieces()> open;
        Pieces pieces;
        QByteArrayView pending;
        QString *failure = nullptr;
    };

private:
    zip *_archive = nullptr;
    std::list<QByteArray> _contents; // kept until finish(): libzip reads them then
    std::list<Streamed> _streamed;
    QString _failure;
};

} // namespace tvmcore
