/*
 * Looks each directory up through QStandardPaths on every call; nothing is cached or created here.
 */
#include "helpers/StandardDirectories.h"

#include <QStandardPaths>

QString documentsDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString downloadsDirectory() {
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // writableLocation returns an empty string when it cannot determine the location.
    return downloads.isEmpty() ? temporaryDirectory() : downloads;
}

QString temporaryDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::TempLocation);
}
