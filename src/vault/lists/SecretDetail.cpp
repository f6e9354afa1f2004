/*
 * Shows one secret's folder label, change time and optional tags in a widget whose height follows
 * its width. No layout is kept: painting, size queries and hit tests each build one from the
 * current secret and a width, so they agree for the same width. Clicks and press keys both end in
 * folderLinkActivated, which the constructor connects to opening the folder's route.
 */
#include "vault/lists/SecretDetail.h"

#include "controls/FocusRing.h"
#include "navigation/FolderRoute.h"
#include "vault/lists/SecretDetailLayout.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

SecretDetail::SecretDetail(std::optional<Summary> folder, SecretMeta meta, bool showTags,
                           bool folderLink, QWidget *parent)
    : QWidget(parent), _folder(std::move(folder)), _meta(std::move(meta)), _showTags(showTags),
      _folderLink(folderLink) {
    setObjectName(QStringLiteral("secret-detail"));
    // Without tracking, Qt sends move events only while a button is held, and the cursor would not
    // change on hovering over the link.
    setMouseTracking(folderLink);
    // The folder link is a Tab stop: Enter or Space opens the folder.
    setFocusPolicy(folderLink && _folder ? Qt::StrongFocus : Qt::NoFocus);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(this, &SecretDetail::folderLinkActivated, this,
            [](const QUuid &folderId) { FolderRoute(folderId).go(); });
}

void SecretDetail::setSecret(std::optional<Summary> folder, SecretMeta meta) {
    _folder = std::move(folder);
    _meta = std::move(meta);
    // The new secret may gain or lose a folder, and with it the Tab stop.
    setFocusPolicy(_folderLink && _folder ? Qt::StrongFocus : Qt::NoFocus);
    // A different folder, time or set of tags can change the height, so the surrounding layout has
    // to ask again.
    updateGeometry();
    update();
}

SecretDetailLayout SecretDetail::layoutFor(int width) const {
    QStringList tags;
    if (_showTags) {
        for (const QString &tag : _meta.tags)
            tags.append(tag);
    }
    return SecretDetailLayout({_folder ? std::optional<QString>(_folder->name) : std::nullopt,
                               SecretDetailLayout::formatTime(_meta.lastUpdated), tags},
                              width, layoutDirection());
}

QRect SecretDetail::folderRect() const {
    return layoutFor(width()).folderRect();
}

QRect SecretDetail::timeRect() const {
    return layoutFor(width()).timeRect();
}

int SecretDetail::heightForWidth(int width) const {
    return layoutFor(width).height();
}

QSize SecretDetail::sizeHint() const {
    // The hint is at least wide enough for folder and time to share a line: a widget 200 wide
    // hints 360, with the height for 360.
    const int width = std::max(this->width(), SecretDetailLayout::wrapBelow);
    return {width, heightForWidth(width)};
}

QSize SecretDetail::minimumSizeHint() const {
    // Any width down to zero is allowed; the height is the one the current width needs, with a
    // width of 0 counted as 1.
    return {0, heightForWidth(std::max(1, width()))};
}

void SecretDetail::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    layoutFor(width()).paint(&painter, QPoint(0, 0), palette(), _folderLink);
}

void SecretDetail::keyPressEvent(QKeyEvent *event) {
    if (_folderLink && _folder && FocusRing::isPressKey(*event)) {
        event->accept();
        emit folderLinkActivated(_folder->id);
        return;
    }
    // Keys the link doesn't use go to the base class, which lets them travel on to the parent.
    QWidget::keyPressEvent(event);
}

void SecretDetail::mouseMoveEvent(QMouseEvent *event) {
    if (_folderLink && _folder)
        setCursor(folderRect().contains(event->position().toPoint()) ? Qt::PointingHandCursor
                                                                     : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

void SecretDetail::mouseReleaseEvent(QMouseEvent *event) {
    if (_folderLink && _folder && event->button() == Qt::LeftButton &&
        folderRect().contains(event->position().toPoint())) {
        emit folderLinkActivated(_folder->id);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}
