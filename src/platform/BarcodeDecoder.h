#pragma once

#include <QImage>
#include <QString>
#include <QVideoFrame>

#include <vector>

struct DecodedBarcode {
    // "qrCode", "ean13", … ; see BarcodeDecoder.cpp.
    QString formatName;
    QString text;
};

// Reads every barcode in a picture, in any orientation. Safe on any thread.
// A picture without a readable code answers an empty list.
std::vector<DecodedBarcode> decodeBarcodes(const QImage &image);
std::vector<DecodedBarcode> decodeBarcodes(const QVideoFrame &frame);
