/*
 * Collects named facts about the machine into an ordered list. On Linux the os-release text is
 * parsed into a hash, then a fixed table picks the members and sets their order, and QSysInfo
 * values follow. Other systems get a short list from QSysInfo alone. Lookups by key scan the list.
 */
#include "model/device/DeviceInfo.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSysInfo>

namespace {

// The os-release members the description carries, in order.
struct OsReleaseKey {
    const char *variable;
    const char *name;
};
constexpr OsReleaseKey osReleaseKeys[] = {
    {"NAME", "name"},
    {"VERSION", "version"},
    {"ID", "id"},
    {"ID_LIKE", "idLike"},
    {"VERSION_CODENAME", "versionCodename"},
    {"VERSION_ID", "versionId"},
    {"PRETTY_NAME", "prettyName"},
    {"BUILD_ID", "buildId"},
    {"VARIANT", "variant"},
    {"VARIANT_ID", "variantId"},
};

// One value of an os-release line: shell-style quoting without expansion.
QString unquote(const QString &raw) {
    const QString value = raw.trimmed();
    // Quotes are removed only as a matching pair, and the size test keeps a lone quote character
    // from counting as both ends.
    if (value.size() >= 2 &&
        (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
        value.back() == value.front()) {
        const QString inner = value.mid(1, value.size() - 2);
        // Single quotes keep their content literally, so backslashes inside them are not treated
        // as escapes.
        if (value.front() == QLatin1Char('\''))
            return inner;
        QString out;
        for (qsizetype i = 0; i < inner.size(); ++i) {
            // A backslash is dropped only before a double quote, backslash, dollar sign or
            // backtick. Thus \$5 becomes $5, while \n stays as two characters. A backslash at the
            // very end is kept, because there is no next character to look at.
            if (inner.at(i) == QLatin1Char('\\') && i + 1 < inner.size() &&
                QStringLiteral("\"\\$`").contains(inner.at(i + 1))) {
                ++i;
            }
            out += inner.at(i);
        }
        return out;
    }
    return value;
}

QHash<QString, QString> parseOsRelease(const QString &text) {
    QHash<QString, QString> values;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        // The first equals sign splits the line, so A=b=c gives the value b=c. A result of -1
        // means there is no sign and 0 means an empty name; both lines are skipped.
        const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        // A repeated variable replaces the earlier value, so the last line wins.
        values.insert(trimmed.left(equals).trimmed(), unquote(trimmed.mid(equals + 1)));
    }
    return values;
}

} // namespace

// Returns the first match in list order, or an invalid QVariant when the key is absent.
QVariant DeviceInfo::value(const QString &key) const {
    for (const Entry &entry : _entries) {
        if (entry.first == key)
            return entry.second;
    }
    return {};
}

QString DeviceInfo::platform() {
#if defined(Q_OS_WIN)
    return QStringLiteral("windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macos");
#else
    return QStringLiteral("linux");
#endif
}

// Empty text still gives six entries: name "Linux", id "linux", prettyName "Linux" and the three
// QSysInfo values. Other variables that are missing or empty produce no entry.
DeviceInfo DeviceInfo::fromOsRelease(const QString &osReleaseText) {
    const QHash<QString, QString> values = parseOsRelease(osReleaseText);
    QList<Entry> entries;
    for (const OsReleaseKey &key : osReleaseKeys) {
        const QString variable = QString::fromLatin1(key.variable);
        const QString name = QString::fromLatin1(key.name);
        // This member becomes a string list: "rhel centos fedora" gives three items. It has no
        // default, so an empty value adds nothing.
        if (variable == QStringLiteral("ID_LIKE")) {
            const QString like = values.value(variable);
            if (!like.isEmpty())
                entries.append({name, like.split(QRegularExpression(QStringLiteral("\\s+")),
                                                 Qt::SkipEmptyParts)});
            continue;
        }
        // The freedesktop.org defaults, where the format has them.
        QString value = values.value(variable);
        if (value.isEmpty() && variable == QStringLiteral("NAME"))
            value = QStringLiteral("Linux");
        if (value.isEmpty() && variable == QStringLiteral("ID"))
            value = QStringLiteral("linux");
        if (value.isEmpty() && variable == QStringLiteral("PRETTY_NAME"))
            value = QStringLiteral("Linux");
        if (!value.isEmpty())
            entries.append({name, value});
    }
    entries.append({QStringLiteral("computerName"), QSysInfo::machineHostName()});
    entries.append({QStringLiteral("kernelVersion"), QSysInfo::kernelVersion()});
    entries.append({QStringLiteral("cpuArchitecture"), QSysInfo::currentCpuArchitecture()});
    return DeviceInfo(std::move(entries));
}

DeviceInfo DeviceInfo::read() {
#if defined(Q_OS_LINUX)
    // The first file that opens is used, even if it is empty; the second path is tried only when
    // the first cannot be opened. With neither, the defaults apply.
    for (const char *path : {"/etc/os-release", "/usr/lib/os-release"}) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly))
            return fromOsRelease(QString::fromUtf8(file.readAll()));
    }
    return fromOsRelease(QString());
#else
    return DeviceInfo({
        {QStringLiteral("productName"), QSysInfo::prettyProductName()},
        {QStringLiteral("computerName"), QSysInfo::machineHostName()},
        {QStringLiteral("kernelVersion"), QSysInfo::kernelVersion()},
        {QStringLiteral("cpuArchitecture"), QSysInfo::currentCpuArchitecture()},
    });
#endif
}
