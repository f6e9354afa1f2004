/*
 * Resolves the path before filling any field, so a rejected path throws first.
 */
#include "helpers/LocalFileSecret.h"

#include "ffi/api/mime/MimeApi.h"
#include "helpers/RegularFile.h"

Secret getFileSecret(const QString &path, UserData userData) {
    const RegularFile file = resolveRegularFile(path);
    Secret_File secret;
    secret.name = file.name;
    // For a link "doc" to "a.pdf", the guess is given the path of a.pdf.
    secret.mime = tvm::mime::guessMime(file.resolvedPath);
    secret.checksum = QByteArray(32, '\0');
    secret.size = 0;
    secret.path = file.path;
    secret.userData = std::move(userData);
    return Secret(std::move(secret));
}
