#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// A handle of the core library was used after it had been released.
class CoreLibHandleDisposed : public std::exception {
public:
    explicit CoreLibHandleDisposed(QString typeName)
        : _typeName(std::move(typeName)),
          _utf8(QStringLiteral("A %1 handle was used after it had been released.")
                    .arg(_typeName)
                    .toUtf8()) {}

    const QString &typeName() const { return _typeName; }
    QString toString() const { return QString::fromUtf8(_utf8); }
    const char *what() const noexcept override { return _utf8.constData(); }

private:
    QString _typeName;
    QByteArray _utf8;
};
