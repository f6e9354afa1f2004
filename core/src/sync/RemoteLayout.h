#pragma once

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace tvmcore {

// Where an account keeps its data on a server, under "<address>/":
//   header.json                      address, format and the account's public
//                                    key, readable without keys
//   log/<deviceId>/<sequence>        each device's records (SyncRecord)
//   forks/<name>                     two records of one device that do not
//                                    fit in one chain of its log (ForkProof)
//   files/<folderId>/<secretId>/<name>  stored files, exactly as the
//                                    account keeps them (already encrypted),
//                                    named by the SHA-256 of their bytes
class RemoteLayout {
public:
    static constexpr int kFormat = 1;

    static QString account(const QString &address) { return address; }
    static QString header(const QString &address) {
        return address + QStringLiteral("/header.json");
    }
    static QString logs(const QString &address) { return address + QStringLiteral("/log"); }
    static QString log(const QString &address, const QString &deviceId) {
        return logs(address) + QLatin1Char('/') + deviceId;
    }
    static QString record(const QString &address, const QString &deviceId, uint64_t sequence);
    static QString forks(const QString &address) { return address + QStringLiteral("/forks"); }
    static QString fork(const QString &address, const QString &name) {
        return forks(address) + QLatin1Char('/') + name;
    }
    static QString files(const QString &address) { return address + QStringLiteral("/files"); }
    static QString file(const QString &address, const QUuid &folderId, const QUuid &secretId,
                        const QString &name);

    static QByteArray headerBytes(const QString &address, const QString &publicKeyHex);
    // Nothing unless the bytes are a header of this format; the public key
    // in hexadecimal otherwise, and the address it names.
    struct Header {
        QString address;
        QString publicKey;
    };
    static std::optional<Header> parseHeader(const QByteArray &bytes);

    static bool isDeviceId(const QString &name);
    static bool isUuid(const QString &name);
};

} // namespace tvmcore
