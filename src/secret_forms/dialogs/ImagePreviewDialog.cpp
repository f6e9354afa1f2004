#include "secret_forms/dialogs/ImagePreviewDialog.h"

#include "controls/DialogAppBar.h"
#include "dialogs/BeforeShowDialog.h"
#include "dialogs/FullScreenScaffold.h"
#include "dialogs/OpenDialogs.h"
#include "navigation/DialogRoute.h"
#include "secret_forms/dialogs/ImagePanZoomView.h"

#include <QBuffer>
#include <QImageReader>
#include <QLabel>
#include <QVBoxLayout>

#include <stdexcept>

ImagePreviewDialog::ImagePreviewDialog(const FileMetaData &meta, QImage image, QWidget *parent)
    : QWidget(parent), _view(new ImagePanZoomView(std::move(image))) {
    setObjectName(QStringLiteral("file-image-dialog"));
    auto *title = new QLabel(meta.name);
    title->setObjectName(QStringLiteral("file-image:title"));
    title->setTextFormat(Qt::PlainText);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new FullScreenScaffold(_view, new DialogAppBar(title)));
}

QImage ImagePreviewDialog::decode(const QByteArray &bytes) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    return reader.read();
}

QString ImagePreviewDialog::undecodableMessage() {
    return QStringLiteral("this image type cannot be shown");
}

QCoro::Task<void> openFileImageDialog(FileMetaData meta, QByteArray bytes) {
    QImage image = ImagePreviewDialog::decode(bytes);
    if (image.isNull())
        throw std::runtime_error(ImagePreviewDialog::undecodableMessage().toStdString());
    beforeShowDialog();
    // Built before the wait: GCC 12 destroys a capturing lambda made inside
    // a co_await expression twice.
    QWidget *content = guardedDialog([meta, image](QWidget *parent) {
        return new ImagePreviewDialog(meta, image, parent);
    });
    co_await DialogRoute::show(QStringLiteral("file-image"), DialogRoute::Kind::general, content);
}
