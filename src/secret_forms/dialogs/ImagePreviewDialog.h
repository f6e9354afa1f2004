#pragma once

#include "secret_forms/fields/FileMetaData.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QWidget>

class ImagePanZoomView;

// A decrypted image over the whole window under an app bar titled with the
// file's name; the person pans and zooms it. Closed by the back control.
class ImagePreviewDialog : public QWidget {
    Q_OBJECT
public:
    ImagePreviewDialog(const FileMetaData &meta, QImage image, QWidget *parent = nullptr);

    // The image in the bytes; a null image when Qt cannot decode them (some
    // of the offered types have no reader on every system).
    static QImage decode(const QByteArray &bytes);
    // The failure shown when the bytes hold no image that can be shown.
    static QString undecodableMessage();

    ImagePanZoomView *view() const { return _view; }

private:
    ImagePanZoomView *_view;
};

// Shows the image of the bytes; throws std::runtime_error with
// ImagePreviewDialog::undecodableMessage() before showing anything when the
// bytes cannot be decoded. Answers once the preview has closed.
QCoro::Task<void> openFileImageDialog(FileMetaData meta, QByteArray bytes);
