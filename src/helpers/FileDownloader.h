#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QObject>
#include <QPointer>
#include <QSaveFile>
#include <QUrl>

#include <chrono>
#include <exception>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// One HTTP download streamed to a file while its SHA-256 digest is computed
// over the chunks as they arrive. The body must come with status 200 and a
// content length. The file is written through QSaveFile, so it appears only
// when the whole body arrived; a failed or cancelled download leaves nothing.
// downloadFile() is the awaitable form.
class FileDownloader : public QObject {
    Q_OBJECT
public:
    using Progress = std::function<void(double fraction)>;

    FileDownloader(QNetworkAccessManager &network, QUrl url, QString destination,
                   std::chrono::milliseconds transferTimeout, Progress progress,
                   QObject *parent = nullptr);
    ~FileDownloader() override;

    void start();
    // Stops the download at once; only the first call does anything.
    void cancel();

    bool isFinished() const { return _finished; }
    // The digest once finished; rethrows the failure of a failed download.
    QByteArray result() const;

Q_SIGNALS:
    void finished();

private:
    bool acceptHeaders();
    void readChunks();
    void replyFinished();
    void fail(std::exception_ptr failure);
    void finish();
    void dropReply();

    QNetworkAccessManager &_network;
    QUrl _url;
    std::chrono::milliseconds _transferTimeout;
    Progress _progress;
    QPointer<QNetworkReply> _reply;
    QSaveFile _file;
    QCryptographicHash _hash{QCryptographicHash::Sha256};
    qint64 _length = -1;
    qint64 _received = 0;
    bool _accepted = false;
    bool _finished = false;
    QByteArray _digest;
    std::exception_ptr _failure;
};
