#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

class QNetworkAccessManager;
#include <QNetworkReply>
class QVBoxLayout;

// Fetches the release notes of an update with one GET and shows them as
// plain text under the version; a failure shows the error view. Only http
// and https addresses are fetched, within 30 seconds and up to 1 MiB.
class ReleaseNotesView : public QWidget {
    Q_OBJECT
public:
    static constexpr int timeoutMs = 30'000;
    static constexpr qint64 maximumBytes = 1024 * 1024;

    ReleaseNotesView(QUrl url, QString version, QWidget *parent = nullptr);

    bool isLoading() const { return _reply != nullptr; }

signals:
    void loaded();

private:
    void finish();
    void showNotes(const QString &notes);
    void showFailure(const QString &failure);
    void clear();

    QUrl _url;
    QString _version;
    QNetworkAccessManager *_network;
    QPointer<QNetworkReply> _reply;
    QByteArray _body;
    bool _tooLarge = false;
    QVBoxLayout *_layout;
};
