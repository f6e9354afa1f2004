#pragma once

#include "platform/BarcodeScanner.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QVideoFrame>
#include <QWidget>

#include <functional>
#include <optional>

// Checks a scanned text: nothing when it can be used, else the message to
// show. A check that throws shows the exception's text.
using BarcodeValidator = std::function<QCoro::Task<std::optional<QString>>(QString text)>;

// The camera view of the barcode dialog: the scanner's latest picture, with
// scanning running from the start and going on after each code. A QR code
// (once the validator, when there is one, accepts it) calls onBarcode with
// its text, any other format calls it with nothing; a refused code shows
// the validator's message as an error toast and scanning goes on. While a
// check is pending, further codes are ignored.
class ScanBarcode : public QWidget {
    Q_OBJECT
public:
    using OnBarcode = std::function<void(std::optional<QString> text)>;
    using OnError = std::function<void(QString message, bool transient)>;

    ScanBarcode(BarcodeValidator validator, OnBarcode onBarcode, OnError onError,
                QWidget *parent = nullptr);
    ~ScanBarcode() override;

    BarcodeScanner *scanner() const { return _scanner; }
    // Stops the scanner and starts it again.
    void restart();
    // Stops the scanner for good and lets the camera go.
    void release();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void onDetected(const QString &formatName, const QString &text);
    QCoro::Task<void> validate(QString text);

    BarcodeValidator _validator;
    OnBarcode _onBarcode;
    OnError _onError;
    QPointer<BarcodeScanner> _scanner;
    QVideoFrame _frame;
    bool _validating = false;
};
