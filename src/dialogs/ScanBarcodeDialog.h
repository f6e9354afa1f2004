#pragma once

#include "dialogs/ScanBarcode.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

// Scans one QR code with the camera, full screen. The first outcome closes
// the dialog: a QR code's text (accepted by the validator when there is
// one), nothing for another kind of code, nothing with the error banner
// when the camera fails. A camera that stops after delivering pictures is
// restarted, up to maxRestarts times in a row.
class ScanBarcodeDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxRestarts = 3;

    explicit ScanBarcodeDialog(BarcodeValidator validator = {}, QWidget *parent = nullptr);

    ScanBarcode *view() const { return _view; }
    int restarts() const { return _restarts; }
    bool isDone() const { return _done; }
    const std::optional<QString> &scanned() const { return _scanned; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void onBarcode(std::optional<QString> text);
    void onError(const QString &message, bool transient);
    void finish(std::optional<QString> text);

    ScanBarcode *_view;
    std::optional<QString> _scanned;
    int _restarts = 0;
    bool _done = false;
};

// "scan-bar-code": the scanned text, or nothing.
QCoro::Task<std::optional<QString>> openScanBarcodeDialog(BarcodeValidator validator = {});
