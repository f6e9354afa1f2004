#include "secret_forms/fields/FileMetaData.h"

#include <QStringList>

FileMetaData FileMetaData::fromFile(const Secret_File &file) {
    return FileMetaData{file.name, file.mime, file.size, file.checksum};
}

bool FileMetaData::isSupportedImageType() const {
    static const QStringList types{QStringLiteral("image/jpeg"), QStringLiteral("image/png"),
                                   QStringLiteral("image/webp"), QStringLiteral("image/gif"),
                                   QStringLiteral("image/heic"), QStringLiteral("image/heif"),
                                   QStringLiteral("image/avif")};
    return types.contains(mime, Qt::CaseSensitive);
}

QString FileMetaData::checksumHex() const {
    return QString::fromLatin1(checksum.toHex());
}
