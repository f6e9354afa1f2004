/*
 * Passes the text to the core library and returns a future of the picture bytes, undecoded.
 */
#include "ffi/api/qr_code/QrCode.h"

#include "ffi/CoreLibApi.h"

QFuture<QByteArray> QrCode::getQrImage(const QString &text) {
    return CoreLibApi::apiQrCodeQrCodeGetQrImage(text);
}
