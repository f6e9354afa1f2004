#pragma once

#include "dialogs/ScanBarcode.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class BannerPresenter;
class DialogBanner;
class QHBoxLayout;
class QVBoxLayout;
class UrlForm;

// Asks for one address with a fixed set of schemes ("otpauth:"). A typed
// text without one of them gets the chosen scheme and "//" in front.
class UrlDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int minimumWidth = 480;

    // Work done with an accepted address while the dialog stands, its
    // failure said through `banner` (the dialog's own error line): true lets
    // the dialog finish with the address, false keeps it open with the typed
    // text for another try.
    using Apply =
        std::function<QCoro::Task<bool>(QString url, std::shared_ptr<BannerPresenter> banner)>;

    UrlDialog(QString title, QStringList schemes, QWidget *parent = nullptr);

    UrlForm *form() const { return _form; }

    // Adds the "scan" action beside the title: a QR code that the validator
    // accepts finishes the dialog with its text, as if it had been typed.
    void offerScan(BarcodeValidator validator);

    // Runs `apply` on every accepted address before finishing with it;
    // without one the dialog finishes at once.
    void setApply(Apply apply) { _apply = std::move(apply); }
    // The line under the title where a failure of the apply step shows.
    DialogBanner *errorLine() const { return _errorLine; }
    // Puts `content` under the address field, above the buttons.
    void addBelowForm(QWidget *content);

signals:
    void finished(std::optional<QString> url);

public slots:
    void cancel();

private:
    void finish(std::optional<QString> url);
    // Finishes with the address once the apply step, if any, succeeded.
    QCoro::Task<std::optional<bool>> accept(QString url);
    QCoro::Task<void> scan();

    QVBoxLayout *_column;
    QHBoxLayout *_titleRow;
    DialogBanner *_errorLine;
    UrlForm *_form;
    Apply _apply;
    BarcodeValidator _scanValidator;
    bool _finished = false;
};

// "Import TOTP", accepting only "otpauth:" addresses; the address or nothing.
// With a camera, the address can also be scanned from a QR code.
QCoro::Task<std::optional<QString>> openOtpUrlDialog(QWidget *parent);

// Accepts a scanned text only when it is an "otpauth:" address that the core
// library reads as an authenticator; otherwise the message to show.
QCoro::Task<std::optional<QString>> checkScannedOtpAuthUrl(QString text);
