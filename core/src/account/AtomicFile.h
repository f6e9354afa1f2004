#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>

namespace tvmcore {

// Owner-only files written so that a crash leaves either the old or the new
// content, never a mix: a temporary file beside the target, flushed to disk,
// renamed over it, and the folder flushed too.
class AtomicFile {
public:
    static bool write(const QString &path, const QByteArray &content);

    // The streaming form, for files too large to hold whole (exports): the
    // file is built owner-only in a private scratch folder, then renamed
    // over the target or, when the target is on another file system,
    // copied through a hidden temporary file beside it and renamed from
    // there; flushed, and its folder flushed. Until commit() succeeds the
    // target is as it was; whatever fails, nothing partial is left behind.
    class Stream {
    public:
        // `scratchDirectory` must be private to the owner (0700).
        Stream(const QString &target, const QString &scratchDirectory);
        ~Stream();
        Stream(const Stream &) = delete;
        Stream &operator=(const Stream &) = delete;

        // Creates the file being built (0600). False when it cannot be.
        bool open();
        bool write(QByteArrayView bytes);
        // The file being built, for a library that writes by path; it may
        // replace the file there, commit() takes whatever is at the path.
        const QString &buildPath() const { return _build; }
        bool commit();

        // Tests only: commit() copies as if the target were on another file
        // system, and the copy fails after this many bytes.
        static void failCopyAfterForTesting(std::optional<int64_t> bytes);

    private:
        bool copyOver(int from);
        void discard();

        QString _target;
        QString _build;
        int _fd = -1;
        bool _committed = false;
    };
};

} // namespace tvmcore
