#include "model/TextHelpers.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <stdexcept>

QString leftUnits(const QString &text, qsizetype count) {
    if (count >= text.size())
        return text;
    if (count > 0 && text.at(count - 1).isHighSurrogate())
        --count;
    return text.left(count);
}

QString rightUnits(const QString &text, qsizetype count) {
    if (count >= text.size())
        return text;
    qsizetype start = text.size() - count;
    if (text.at(start).isLowSurrogate())
        ++start;
    return text.mid(start);
}

QString toInitialString(const QString &name) {
    const QStringList pieces = name.split(QLatin1Char(' ')).mid(0, 4);
    QString initials;
    for (const QString &piece : pieces) {
        if (piece.isEmpty())
            continue;
        const qsizetype first = piece.at(0).isHighSurrogate() && piece.size() > 1 ? 2 : 1;
        initials += piece.left(first).toUpper();
    }
    return initials;
}

QStringList normalizeTags(const QString &text) {
    QStringList tags = text.split(QLatin1Char(','));
    for (QString &tag : tags)
        tag = tag.trimmed();
    return tags;
}

QString abbreviateAddress(const QString &address) {
    if (address.size() < 5)
        return address;
    return leftUnits(address, 5) + QStringLiteral("...") + rightUnits(address, 5);
}

QString datePattern(const QLocale &locale, const QString &skeleton) {
    QString pattern = locale.dateFormat(QLocale::ShortFormat);
    if (!skeleton.contains(QLatin1Char('d'))) {
        // Drop the day with one separator beside it ("d/M/yy" → "M/yy").
        static const QRegularExpression leading(QStringLiteral("^d+[^A-Za-z]*"));
        static const QRegularExpression inner(QStringLiteral("[^A-Za-z]*d+"));
        if (pattern.contains(leading))
            pattern.remove(leading);
        else
            pattern.remove(inner);
    }
    // The whole year: "85" could be any century.
    static const QRegularExpression year(QStringLiteral("y+"));
    pattern.replace(year, QStringLiteral("yyyy"));
    return pattern;
}

QString formatDay(const QDate &day) {
    const QLocale locale;
    return locale.toString(day, datePattern(locale, QStringLiteral("yMd")));
}

QString formatDateTime(const QString &iso8601) {
    const QDateTime time = QDateTime::fromString(iso8601.trimmed(), Qt::ISODateWithMs);
    if (!time.isValid())
        throw std::invalid_argument("the text is not an ISO-8601 date and time");
    const QDateTime local = time.toLocalTime();
    const QLocale locale;
    // The language's short time, with the seconds after the minutes.
    QString clock = locale.timeFormat(QLocale::ShortFormat);
    if (!clock.contains(QLatin1Char('s')))
        clock.replace(QRegularExpression(QStringLiteral("(m+)")), QStringLiteral("\\1:ss"));
    return formatDay(local.date()) + QLatin1Char(' ') + locale.toString(local.time(), clock);
}
