// Writes the seed corpus: valid encoded values for the readers that have
// seeds, each file one selector byte followed by the value.
#include "FuzzReaders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus directory>\n", argv[0]);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(QStringLiteral(".")))
        return 1;
    const auto &readers = tvm::fuzz::readers();
    for (size_t selector = 0; selector < readers.size(); ++selector) {
        if (!readers[selector].seeds)
            continue;
        for (const QByteArray &seed : readers[selector].seeds()) {
            const QByteArray input = QByteArray(1, char(selector)) + seed;
            // Named by content, as libFuzzer names its own finds.
            const QString name = QString::fromLatin1(
                QCryptographicHash::hash(input, QCryptographicHash::Sha1).toHex());
            QFile file(dir.filePath(name));
            if (!file.open(QIODevice::WriteOnly) || file.write(input) != input.size())
                return 1;
        }
    }
    return 0;
}
