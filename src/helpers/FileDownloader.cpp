#include "helpers/FileDownloader.h"

#include "helpers/DownloadCancelled.h"
#include "helpers/DownloadError.h"
#include "helpers/FileStorageError.h"
#include "helpers/HttpStatusCode.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <limits>

namespace {

int clampedMilliseconds(std::chrono::milliseconds duration) {
    return int(std::min<qint64>(duration.count(), std::numeric_limits<int>::max()));
}

template <typename E> std::exception_ptr failureOf(E error) {
    return std::make_exception_ptr(std::move(error));
}

} // namespace

FileDownloader::FileDownloader(QNetworkAccessManager &network, QUrl url, QString destination,
                               std::chrono::milliseconds transferTimeout, Progress progress,
                               QObject *parent)
    : QObject(parent), _network(network), _url(std::move(url)), _transferTimeout(transferTimeout),
      _progress(std::move(progress)), _file(std::move(destination)) {}

FileDownloader::~FileDownloader() {
    dropReply();
}

void FileDownloader::start() {
    if (_finished || _reply)
        return;
    QNetworkRequest request(_url);
    // Aborts when no data moves for this long; Qt's default redirect policy
    // already refuses a step down from HTTPS to HTTP.
    request.setTransferTimeout(clampedMilliseconds(_transferTimeout));
    _reply = _network.get(request);
    connect(_reply, &QNetworkReply::readyRead, this, &FileDownloader::readChunks);
    connect(_reply, &QNetworkReply::finished, this, &FileDownloader::replyFinished);
    // The reply goes with its manager; a download must not wait for ever then.
    connect(_reply, &QObject::destroyed, this, [this] {
        fail(failureOf(DownloadError(QStringLiteral("the download was interrupted"))));
    });
}

void FileDownloader::cancel() {
    fail(failureOf(DownloadCancelled()));
}

QByteArray FileDownloader::result() const {
    if (_failure)
        std::rethrow_exception(_failure);
    return _digest;
}

// Checked when the body starts or the reply ends, whichever comes first: the
// status and headers seen then are those of the answer after any redirect.
bool FileDownloader::acceptHeaders() {
    if (_accepted)
        return true;
    const QVariant status = _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.toInt() != 200) {
        fail(failureOf(HttpStatusCode(status.toInt())));
        return false;
    }
    const QVariant length = _reply->header(QNetworkRequest::ContentLengthHeader);
    if (!length.isValid()) {
        fail(failureOf(DownloadError(QStringLiteral("download does not have a content length"))));
        return false;
    }
    _length = length.toLongLong();
    if (!_file.open(QIODevice::WriteOnly)) {
        fail(failureOf(
            FileStorageError(FileStorageError::Kind::DownloadNotSaved, _file.errorString())));
        return false;
    }
    _accepted = true;
    return true;
}

void FileDownloader::readChunks() {
    if (_finished || !acceptHeaders())
        return;
    while (_reply && _reply->bytesAvailable() > 0) {
        const QByteArray chunk = _reply->readAll();
        _hash.addData(chunk);
        _received += chunk.size();
        if (_file.write(chunk) != chunk.size()) {
            fail(failureOf(
                FileStorageError(FileStorageError::Kind::DownloadNotSaved, _file.errorString())));
            return;
        }
        if (_progress && _length > 0)
            _progress(double(_received) / double(_length));
        if (_finished) // the progress callback may have cancelled
            return;
    }
}

void FileDownloader::replyFinished() {
    if (_finished)
        return;
    if (_reply->error() != QNetworkReply::NoError) {
        const QVariant status = _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid() && status.toInt() != 200)
            fail(failureOf(HttpStatusCode(status.toInt())));
        else if (_reply->error() == QNetworkReply::OperationCanceledError ||
                 _reply->error() == QNetworkReply::TimeoutError)
            // Our own cancel never gets here, so this is the transfer time-out.
            fail(failureOf(DownloadError(QStringLiteral("the download timed out"))));
        else
            fail(failureOf(DownloadError(_reply->errorString())));
        return;
    }
    readChunks();
    if (_finished)
        return;
    if (_received != _length) {
        fail(failureOf(DownloadError(QStringLiteral("the download ended before it was complete"))));
        return;
    }
    if (!_file.commit()) {
        fail(failureOf(
            FileStorageError(FileStorageError::Kind::DownloadNotSaved, _file.errorString())));
        return;
    }
    _digest = _hash.result();
    finish();
}

void FileDownloader::fail(std::exception_ptr failure) {
    if (_finished)
        return;
    _failure = std::move(failure);
    if (_file.isOpen()) {
        // Removes the partial file now rather than when this object goes.
        _file.cancelWriting();
        _file.commit();
    }
    finish();
}

void FileDownloader::finish() {
    _finished = true;
    dropReply();
    Q_EMIT finished();
}

void FileDownloader::dropReply() {
    if (!_reply)
        return;
    QNetworkReply *reply = _reply;
    _reply = nullptr;
    reply->disconnect(this);
    // Deleting a running reply closes its connection. (abort() would also do,
    // but on an HTTP error answer Qt then reports the error twice.)
    reply->deleteLater();
}
