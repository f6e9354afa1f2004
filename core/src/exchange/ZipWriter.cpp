/*
 * Collects entries and lets libzip write them all in finish(). add() keeps a copy of the content
 * and addPieces() keeps a record with a callback; libzip holds bare pointers to both, so they live
 * in lists, whose elements do not move as more are added. During zip_close() libzip calls
 * streamed(), which pulls the pieces. An exception cannot pass through libzip, so its sentence is
 * left in _failure and thrown again by finish().
 */
#include "exchange/ZipWriter.h"

#include "exchange/ExchangeError.h"
#include "files/FileError.h"

#include <QFile>

#include <zip.h>

#include <algorithm>
#include <cstring>

namespace tvmcore {
namespace {

[[noreturn]] void failed() {
    throw ExchangeError(QStringLiteral("The ZIP archive could not be written."));
}

// libzip's side of a streamed entry; nothing may be thrown through it.
zip_int64_t streamed(void *userdata, void *data, zip_uint64_t length, zip_source_cmd_t command) {
    auto &entry = *static_cast<ZipWriter::Streamed *>(userdata);
    try {
        switch (command) {
        case ZIP_SOURCE_OPEN:
            // Each open asks for a new generator and drops any leftover piece, so reading starts
            // at the entry's beginning.
            entry.pieces = entry.open();
            entry.pending = {};
            return 0;
        case ZIP_SOURCE_READ: {
            auto *out = static_cast<char *>(data);
            zip_uint64_t filled = 0;
            // Pieces need not match the length libzip asks for. With a length of 10 and pieces of
            // 6 and 8 bytes, this copies 6, then 4, and leaves 4 pending for the next call. An
            // empty piece is passed over; only a missing one ends the entry.
            while (filled < length) {
                if (entry.pending.isEmpty()) {
                    // Asked for only when the previous piece is used up, since a piece is valid
                    // just until this call. It may be called again after the end, so a generator
                    // must go on returning nothing.
                    const std::optional<QByteArrayView> piece = entry.pieces();
                    if (!piece)
                        break;
                    entry.pending = *piece;
                    continue;
                }
                const auto n = std::min<zip_uint64_t>(length - filled, entry.pending.size());
                std::memcpy(out + filled, entry.pending.data(), n);
                entry.pending = entry.pending.sliced(qsizetype(n));
                filled += n;
            }
            return zip_int64_t(filled);
        }
        case ZIP_SOURCE_CLOSE:
            entry.pieces = nullptr;
            entry.pending = {};
            return 0;
        case ZIP_SOURCE_STAT: {
            auto *stat = static_cast<zip_stat_t *>(data);
            zip_stat_init(stat);
            stat->size = entry.size;
            stat->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR: {
            zip_error_t error;
            // libzip gets only a general read error. The sentence for the user travels through
            // entry.failure.
            zip_error_init_with_code(&error, ZIP_ER_READ);
            const zip_int64_t n = zip_error_to_data(&error, data, length);
            zip_error_fini(&error);
            return n;
        }
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            // No seeking is offered, so libzip reads the entry front to back. The -1 ends the
            // argument list.
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ,
                                                  ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            return -1;
        }
    } catch (const ExchangeError &e) {
        *entry.failure = e.message();
    } catch (const FileError &e) {
        *entry.failure = e.message();
    } catch (const std::exception &) {
        // An unspecific failure does not replace a sentence already recorded.
        if (entry.failure->isEmpty())
            *entry.failure = QStringLiteral("A file could not be read into the archive.");
    }
    // Dropping the generator releases what it holds, such as an open file.
    entry.pieces = nullptr;
    entry.pending = {};
    return -1;
}

} // namespace

ZipWriter::ZipWriter(const QString &path) {
    int error = 0;
    // Whatever the path already holds is ignored, not added to.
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
    // The source points into this element and does not own it (the final 0), so the caller's array
    // may go away before finish().
    const QByteArray &kept = _contents.emplace_back(content);
    zip_source_t *source =
        zip_source_buffer(_archive, kept.constData(), zip_uint64_t(kept.size()), 0);
    if (!source)
        failed();
    const zip_int64_t index = zip_file_add(_archive, name.toUtf8().constData(), source,
                                           ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    // A successful add passes the source to the archive. After a failed one it is still ours to
    // free.
    if (index < 0) {
        zip_source_free(source);
        failed();
    }
    if (zip_set_file_compression(_archive, zip_uint64_t(index),
                                 store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0) != 0)
        failed();
}

void ZipWriter::addPieces(const QString &name, uint64_t size, std::function<Pieces()> open) {
    if (!_archive)
        failed();
    Streamed &entry = _streamed.emplace_back();
    entry.size = size;
    entry.open = std::move(open);
    // Streamed entries share the writer's one failure text. The pointer stays valid because a
    // writer can be neither copied nor moved.
    entry.failure = &_failure;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_function_create(&streamed, &entry, &error);
    zip_error_fini(&error);
    if (!source)
        failed();
    // A name already present is replaced by the later entry. No compression method is set here, so
    // libzip's default applies.
    const zip_int64_t index = zip_file_add(_archive, name.toUtf8().constData(), source,
                                           ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        zip_source_free(source);
        failed();
    }
}

void ZipWriter::finish() {
    if (!_archive)
        failed();
    // A failed zip_close() leaves the archive allocated, so _archive is kept for the destructor to
    // discard.
    if (zip_close(_archive) != 0) {
        // A sentence from a piece callback says more than libzip's code, so it goes first.
        if (!_failure.isEmpty())
            throw ExchangeError(_failure);
        failed();
    }
    // zip_close() has freed the archive. The null keeps the destructor off it and makes any later
    // add() or finish() fail.
    _archive = nullptr;
    _contents.clear();
}

} // namespace tvmcore
