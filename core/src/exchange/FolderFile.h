#pragma once

#include "exchange/FolderHeader.h"
#include "secrets/SecretEditor.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace tvmcore {

class SecureBuffer;
class ZipReader;

// A folder file: one folder in a ZIP, encrypted with a password of its own.
//   folder.json                 in clear: format tag, version, the folder's
//                               summary, the key derivation's parameters
//   payload                     every secret's id, metadata and record (file
//                               keys included) in our codec, sealed with
//                               XChaCha20-Poly1305 under the key derived from
//                               the password, folder.json's exact bytes bound
//                               as additional data
//   files/<secret id>/<name>    the stored files unchanged (already encrypted
//                               under the keys the payload holds)
// Until its payload opens the file is hostile input: every read is bounded
// and checked. Failures throw ExchangeError.
class FolderFile {
public:
    static constexpr int64_t kMaxHeaderBytes = int64_t(1) << 20;
    static constexpr int64_t kMaxPayloadBytes = int64_t(512) << 20;
    static constexpr auto kHeaderName = "folder.json";
    static constexpr auto kPayloadName = "payload";

    using Header = FolderHeader;

    static QByteArray headerBytes(const Summary &folder, const KdfParameters &kdf);
    static QByteArray sealPayload(const std::vector<SecretEditor::BatchSecret> &secrets,
                                  const SecureBuffer &key, const QByteArray &header);

    // The limits a folder file is opened with.
    static ZipReader open(const QString &path);
    // Reads folder.json and checks every entry's name. Needs no password.
    static Header readHeader(ZipReader &zip);
    // Derives the key (refusing implausible costs first) and opens the
    // payload; a wrong password says so.
    static std::vector<SecretEditor::BatchSecret> openPayload(ZipReader &zip, const Header &header,
                                                              const QString &password);
    // The entry of a stored file.
    static QString fileEntry(const QUuid &secretId, const QString &fileName);
};

} // namespace tvmcore
