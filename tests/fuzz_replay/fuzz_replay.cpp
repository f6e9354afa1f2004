// Feeds every file of every fuzz target's corpus to that target once:
//   tvm_fuzz_replay <corpus folder> [target]
// A target without a corpus fails, so that no target goes unreplayed; a
// crash or a broken invariant ends the run with the sanitizer's report,
// after the line that names the input.

#include "FuzzReplay.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s <corpus folder> [target]\n", argv[0]);
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    int failures = 0;
    size_t inputs = 0;
    for (const ReplayTarget &target : replayTargets()) {
        if (argc == 3 && std::strcmp(argv[2], target.name) != 0)
            continue;
        const QDir corpus(root.filePath(QString::fromLatin1(target.name)));
        const QStringList files = corpus.entryList(QDir::Files, QDir::Name);
        if (files.isEmpty()) {
            std::fprintf(stderr, "%s: no corpus in %s\n", target.name,
                         qPrintable(corpus.path()));
            ++failures;
            continue;
        }
        for (const QString &name : files) {
            QFile file(corpus.filePath(name));
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "%s: cannot read %s\n", target.name, qPrintable(name));
                ++failures;
                continue;
            }
            const QByteArray bytes = file.readAll();
            std::fprintf(stderr, "%s: %s\n", target.name, qPrintable(name));
            target.run(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
            ++inputs;
        }
    }
    std::fprintf(stderr, "%zu inputs replayed\n", inputs);
    return failures == 0 && inputs > 0 ? 0 : 1;
}
