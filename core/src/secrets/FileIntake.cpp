#include "secrets/FileIntake.h"

#include "files/FileCipher.h"
#include "files/SourceFile.h"
#include "secrets/SecretContent.h"

namespace tvmcore {

void FileIntake::take(Secret &secret, const std::function<void(const QString &)> &announce,
                      const std::function<bool()> &keepGoing) {
    SecretContent::forEachFile(secret, [&](Secret_File &file) {
        if (SecretContent::isNewFile(file)) {
            if (announce)
                announce(file.name);
            SourceFile source(*file.path);
            SecureBuffer key = FileCipher::newKey();
            FileStore::Incoming incoming = _store.encrypt(source, key, keepGoing);
            file.checksum = incoming.checksum();
            file.size = incoming.size();
            const QString name = incoming.name();
            _taken.insert_or_assign(name,
                                    Taken{.file = std::move(incoming), .key = std::move(key)});
        }
        file.path.reset();
    });
}

SecureBuffer FileIntake::keyOf(const QString &fileName) const {
    const auto found = _taken.find(fileName);
    return found == _taken.end() ? SecureBuffer() : found->second.key.clone();
}

bool FileIntake::place(const QString &fileName, const QUuid &folderId, const QUuid &secretId) {
    const auto found = _taken.find(fileName);
    if (found == _taken.end())
        return false;
    if (_store.place(found->second.file, folderId, secretId))
        return true;
    found->second.file.release();
    return false;
}

} // namespace tvmcore
