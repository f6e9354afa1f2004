#pragma once

#include <QByteArray>
#include <QString>

#include <list>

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
    // Writes the archive; nothing is written when it is dropped unfinished.
    void finish();

private:
    zip *_archive = nullptr;
    std::list<QByteArray> _contents; // kept until finish(): libzip reads them then
};

} // namespace tvmcore
