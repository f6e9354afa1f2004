#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <exception>

#include <QCoro/QCoroTask>

class QrPicture;
class QStackedLayout;

// The QR code of a text, drawn by the core library. It asks once per text: a
// repeated setText with the same text keeps what it has. While asking it
// shows a spinner; bytes that are not an image, no bytes or a failed call
// show the error view (control key "qrCodeLoadError").
class QrCodeView : public QWidget {
    Q_OBJECT
public:
    explicit QrCodeView(const QString &text, QWidget *parent = nullptr);

    const QString &text() const { return _text; }
    void setText(const QString &text);

    // The decoded picture, null until one arrived.
    const QImage &image() const { return _image; }
    // Where it shows, scaled to the room it has.
    QrPicture *picture() const { return _picture; }
    bool isLoading() const;
    // The message under the error heading, empty while there is none.
    QString errorMessage() const;

signals:
    // The request for the current text ended, with a picture or an error.
    void loaded();

private:
    QCoro::Task<void> load(QString text, quint64 request);
    void showImage(const QImage &image);
    void showError(std::exception_ptr failure);

    QString _text;
    QImage _image;
    quint64 _requests = 0;
    QStackedLayout *_stack;
    QWidget *_loading;
    QrPicture *_picture;
    QWidget *_error;
    QString _errorMessage;
};
