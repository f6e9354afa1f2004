#pragma once

#include "dialogs/ScanBarcode.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class UrlForm;

// Asks for one address with a fixed set of schemes ("otpauth:"). A typed
// text without one of them gets the chosen scheme and "//" in front.
class UrlDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int minimumWidth = 480;

    UrlDialog(QString title, QStringList schemes, QWidget *parent = nullptr);

    UrlForm *form() const { return _form; }

    // Adds the "scan" action beside the title: a QR code that the validator
    // accepts finishes the dialog with its text, as if it had been typed.
    void offerScan(BarcodeValidator validator);

signals:
    void finished(std::optional<QString> url);

public slots:
    void cancel();

private:
    void finish(std::optional<QString> url);
    QCoro::Task<void> scan();

    QHBoxLayout *_titleRow;
    UrlForm *_form;
    BarcodeValidator _scanValidator;
    bool _finished = false;
};

// "Import TOTP", accepting only "otpauth:" addresses; the address or nothing.
// With a camera, the address can also be scanned from a QR code.
QCoro::Task<std::optional<QString>> openOtpUrlDialog(QWidget *parent);

// Accepts a scanned text only when it is an "otpauth:" address that the core
// library reads as an authenticator; otherwise the message to show.
QCoro::Task<std::optional<QString>> checkScannedOtpAuthUrl(QString text);
