/*
 * Works out which stored files a server and this device lack from each other and queues the
 * transfers. named() gives the files that secrets in syncing folders refer to, local() narrows
 * them to those on disk, and remote() lists what the server holds. plan() compares the three sets
 * and queue() turns the result into jobs. Nothing is deleted on either side.
 */
#include "sync/ServerFiles.h"
#include "ffi/api/types/FolderFlags.h"

#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountSession.h"
#include "account/FolderTable.h"
#include "files/FileStore.h"
#include "secrets/SecretStore.h"
#include "sync/BoundedRun.h"
#include "sync/RemoteLayout.h"
#include "sync/SyncEngine.h"
#include "sync/SyncSessions.h"
#include "sync/SyncState.h"
#include "sync/SyncTransport.h"
#include "sync/TransferQueue.h"

#include <QFileInfo>

namespace tvmcore {

std::set<ServerFiles::File> ServerFiles::named() const {
    std::set<QUuid> syncing;
    for (const Summary &folder : _session.folders())
        if (!(folder.flags & FolderFlags::NoSync))
            syncing.insert(folder.id);
    // Holdings cover the secrets of every folder, and the syncing ones are picked out below.
    // Without a complete listing this throws, since a partial one would make plan() pass over
    // files without a word.
    const std::optional<FileStore::Holdings> holdings =
        SecretStore(*_session.database(), *_session.keyring()).holdings();
    if (!holdings)
        throw AccountError(QStringLiteral("The account's stored files cannot be listed because a "
                                          "secret does not open."));
    std::set<File> files;
    for (const auto &[place, names] : *holdings)
        if (syncing.contains(place.first))
            for (const QString &name : names)
                files.insert(File{.folderId = place.first, .secretId = place.second, .name = name});
    return files;
}

std::set<ServerFiles::File> ServerFiles::local() const {
    const FileStore store(_session.directory());
    std::set<File> present;
    // Presence is judged by path alone; the bytes are not read or compared with the name.
    for (const File &file : named())
        if (QFileInfo(store.pathOf(file.folderId, file.secretId, file.name)).isFile())
            present.insert(file);
    return present;
}

std::set<ServerFiles::File> ServerFiles::remote(const QString &named) const {
    QString url;
    {
        // The inner scope lets go of the database before the wait on the server below, which can
        // last as long as SyncEngine::timeLimit().
        const auto db = _session.database();
        url = SyncState(*db, *_session.keyring()).reach(named);
    }
    using Found = std::vector<std::tuple<QString, QString, QString>>;
    // The job captures only copies of the address and root path, nothing of the session, and
    // returns plain strings that are turned into File values after the wait.
    const Found found =
        BoundedRun<Found>([url, root = RemoteLayout::files(_session.account().address)] {
            const std::unique_ptr<SyncTransport> server = SyncTransport::open(url);
            Found files;
            for (const QString &folder : server->list(root)) {
                // Other names are skipped, not treated as errors. This also ensures that the QUuid
                // conversions below give back the very folder and secret that were listed.
                if (!RemoteLayout::isUuid(folder))
                    continue;
                for (const QString &secret : server->list(root + QLatin1Char('/') + folder)) {
                    if (!RemoteLayout::isUuid(secret))
                        continue;
                    for (const QString &name :
                         server->list(root + QLatin1Char('/') + folder + QLatin1Char('/') + secret))
                        if (FileStore::isFileName(name))
                            files.emplace_back(folder, secret, name);
                }
            }
            return files;
        }).wait(std::chrono::steady_clock::now() + SyncEngine::timeLimit());
    std::set<File> files;
    for (const auto &[folder, secret, name] : found)
        files.insert(File{.folderId = QUuid(folder), .secretId = QUuid(secret), .name = name});
    return files;
}

ServerFiles::Plan ServerFiles::plan(const QString &url) const {
    const std::set<File> onServer = remote(url);
    const std::set<File> all = named();
    const std::set<File> here = local();
    Plan plan;
    // With a, b, c and d named, a and b here, and b, c and e on the server, a is uploaded and c
    // downloaded. d is on neither side and e is named by no secret, so both stay out of the plan.
    for (const File &file : here)
        if (!onServer.contains(file))
            plan.uploads.push_back(file);
    for (const File &file : all)
        if (!here.contains(file) && onServer.contains(file))
            plan.downloads.push_back(file);
    return plan;
}

void ServerFiles::queue(const QString &url) const {
    const Plan files = plan(url);
    const std::shared_ptr<TransferQueue> transfers = SyncSessions::transfers(_session);
    const FileStore store(_session.directory());
    const QString address = _session.account().address;
    // Both directions use the same pair of paths, and only `upload` tells which end is the source.
    // The lambda borrows locals by reference, so it must not outlive this call.
    auto job = [&](const File &file, bool upload) {
        return TransferQueue::Job{
            .upload = upload,
            .url = url,
            .remotePath = RemoteLayout::file(address, file.folderId, file.secretId, file.name),
            .localPath = store.pathOf(file.folderId, file.secretId, file.name),
            .name = file.name};
    };
    for (const File &file : files.uploads)
        transfers->enqueue(job(file, true));
    for (const File &file : files.downloads)
        transfers->enqueue(job(file, false));
}

} // namespace tvmcore
