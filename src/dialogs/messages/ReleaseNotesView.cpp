/*
 * Downloads a text over HTTP and replaces its own content as the state changes: a loading row
 * first, then either the notes or an error. The reply's chunks gather in _body until finish()
 * decides the outcome, and both outcomes clear the layout and emit loaded(). A non-null _reply
 * marks a download in progress.
 */
#include "dialogs/messages/ReleaseNotesView.h"

#include "colors/TextStyles.h"
#include "controls/AppCircularProgress.h"
#include "controls/ControlCatalogue.h"
#include "controls/ErrorMessage.h"
#include "l10n/AppLocalizations.h"
#include "model/CoreLog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScrollArea>
#include <QVBoxLayout>

ReleaseNotesView::ReleaseNotesView(QUrl url, QString version, QWidget *parent)
    : QWidget(parent), _url(std::move(url)), _version(std::move(version)),
      _network(new QNetworkAccessManager(this)), _layout(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("release-notes"));
    _layout->setContentsMargins(0, 0, 0, 0);
    const AppLocalizations &texts = controlCatalogue(parent);

    const QString scheme = _url.scheme().toLower();
    if (!_url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        CoreLog::warn(QStringLiteral("release notes address refused"));
        showFailure(QStringLiteral("Release notes are only fetched over http or https."));
        return;
    }

    auto *loading = new QWidget(this);
    loading->setObjectName(QStringLiteral("release-notes-loading"));
    auto *row = new QHBoxLayout(loading);
    row->addWidget(new AppCircularProgress(loading));
    auto *label = new QLabel(texts.loadingReleaseNotes(), loading);
    label->setTextFormat(Qt::PlainText);
    row->addWidget(label, 1);
    _layout->addWidget(loading);

    QNetworkRequest request(_url);
    request.setTransferTimeout(timeoutMs);
    _reply = _network->get(request);
    connect(_reply, &QNetworkReply::readyRead, this, [this] {
        _body += _reply->readAll();
        // A body of exactly 1,048,576 bytes still passes; one more byte stops the download.
        if (_body.size() > maximumBytes) {
            // Must be set before abort(), because finish() reads it to tell this case from a
            // network error.
            _tooLarge = true;
            // abort() emits finished() straight away, so finish() has run and _reply is null when
            // it returns. Nothing after this line may use _reply.
            _reply->abort();
        }
    });
    connect(_reply, &QNetworkReply::finished, this, &ReleaseNotesView::finish);
}

void ReleaseNotesView::finish() {
    QNetworkReply *reply = _reply;
    // Cleared before any result is shown, so a slot on loaded() already sees isLoading() as false.
    // The local pointer serves the rest of the function.
    _reply = nullptr;
    // Deletion is deferred because the reply is still emitting the signal that led here.
    reply->deleteLater();
    if (_tooLarge) {
        showFailure(QStringLiteral("The release notes are larger than 1 MiB."));
        return;
    }
    // Checked before the general error, so a 404 is reported by its status rather than by Qt's
    // error string. The attribute is invalid when no HTTP response arrived, and that case falls
    // through to the check below.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() != 200) {
        showFailure(controlCatalogue(this).httpNetworkError(status.toInt()));
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        CoreLog::warn(QStringLiteral("release notes request failed"));
        showFailure(reply->errorString());
        return;
    }
    // Collects what is still buffered since the last readyRead.
    _body += reply->readAll();
    const QString notes = QString::fromUtf8(_body).trimmed();
    // A body of nothing but white space is trimmed to empty and counts as a failure.
    if (notes.isEmpty()) {
        showFailure(controlCatalogue(this).releaseNotesLoadError());
        return;
    }
    showNotes(notes);
}

// takeAt() hands over the layout item, but deleting an item does not delete its widget, so both
// are deleted, the widget first while the item can still name it.
void ReleaseNotesView::clear() {
    while (QLayoutItem *item = _layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

// The version and the notes share one scrolled column, so the version moves away with the text.
void ReleaseNotesView::showNotes(const QString &notes) {
    clear();
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("release-notes-scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *column = new QWidget(scroll);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    auto *version = new QLabel(_version, column);
    version->setObjectName(QStringLiteral("release-notes-version"));
    version->setTextFormat(Qt::PlainText);
    version->setFont(TextStyles::titleSmall());
    auto *text = new QLabel(notes, column);
    text->setObjectName(QStringLiteral("release-notes-text"));
    // Notes come from a server: never markup.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(version);
    layout->addWidget(text);
    layout->addStretch(1);
    scroll->setWidget(column);
    _layout->addWidget(scroll);
    emit loaded();
}

void ReleaseNotesView::showFailure(const QString &failure) {
    clear();
    auto *error = new ErrorMessage(failure, controlCatalogue(this).releaseNotesLoadError(), this);
    error->setObjectName(QStringLiteral("release-notes-error"));
    _layout->addWidget(error);
    // Emitted for failures too: loaded() means that loading is over, not that it succeeded.
    emit loaded();
}
