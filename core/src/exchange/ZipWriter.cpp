#include "exchange/ZipWriter.h"

#include "exchange/ExchangeError.h"

#include <QFile>

#include <zip.h>

namespace tvmcore {
namespace {

[[noreturn]] void failed() {
    throw ExchangeError(QStringLiteral("The ZIP archive could not be written."));
}

} // namespace

ZipWriter::ZipWriter(const QString &path) {
    int error = 0;
    _archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!_archive)
        failed();
}

ZipWriter::~ZipWriter() {
    if (_archive)
        zip_discard(_archive);
}

void ZipWriter::add(const QString &name, const QByteArray &content, bool store) {
    if (!_archive)
        failed();
    const QByteArray &kept = _contents.emplace_back(content);
    zip_source_t *source =
        zip_source_buffer(_archive, kept.constData(), zip_uint64_t(kept.size()), 0);
    if (!source)
        failed();
    const zip_int64_t index = zip_file_add(_archive, name.toUtf8().constData(), source,
                                           ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        zip_source_free(source);
        failed();
    }
    if (zip_set_file_compression(_archive, zip_uint64_t(index),
                                 store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0) != 0)
        failed();
}

void ZipWriter::finish() {
    if (!_archive)
        failed();
    if (zip_close(_archive) != 0)
        failed();
    _archive = nullptr;
    _contents.clear();
}

} // namespace tvmcore
