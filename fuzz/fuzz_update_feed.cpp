// libFuzzer target for the software-update feed: any file is read into
// releases or refused with CoreAlgorithmError. A release that reads offers
// its installer over https only and its release notes over http or https,
// the only addresses the application fetches; the check of a feed that
// reads picks the newest release of a channel and platform it lists, or
// refuses with CoreAlgorithmError.

#include "FuzzFile.h"

#include "algorithms/CoreAlgorithmError.h"
#include "algorithms/UpdateFeed.h"

#include <QUrl>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString path =
        tvm::fuzz::inputFile(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    QList<UpdateFeed::Release> releases;
    try {
        releases = UpdateFeed::load(path);
    } catch (const CoreAlgorithmError &) {
        return 0;
    }
    for (const UpdateFeed::Release &release : releases) {
        const QString notes = QUrl(release.releaseNotes).scheme();
        if (QUrl(release.downloadUrl).scheme() != QLatin1String("https") ||
            (notes != QLatin1String("http") && notes != QLatin1String("https")) ||
            release.sha256.size() != 64)
            abort();
    }
    if (releases.isEmpty())
        return 0;
    const UpdateFeed::Release &first = releases.front();
    try {
        const UpdateFeed::Status status =
            UpdateFeed::check(QStringLiteral("100"), first.channel, first.platform, path);
        if (status.secondNumber < first.buildNumber || status.platform != first.platform)
            abort();
    } catch (const CoreAlgorithmError &) {
    }
    return 0;
}
