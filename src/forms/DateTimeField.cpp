#include "forms/DateTimeField.h"

#include "colors/TextStyles.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QVBoxLayout>

DateTimeField::DateTimeField(Options options, QWidget *parent)
    : QLineEdit(parent), _options(std::move(options)), _date(_options.date) {
    setObjectName(_options.name + QStringLiteral("-date"));
    setFrame(false);
    setReadOnly(true);
    setFont(TextStyles::textFieldStyle(true));
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    setPalette(p);
    if (_options.readOnly) {
        setFocusPolicy(Qt::NoFocus);
    } else {
        setCursor(Qt::PointingHandCursor);
        _popup = new QFrame(this, Qt::Popup);
        _popup->setObjectName(QStringLiteral("date-popup"));
        _popup->setFrameShape(QFrame::StyledPanel);
        auto *layout = new QVBoxLayout(_popup);
        layout->setContentsMargins(4, 4, 4, 4);
        _calendar = new QCalendarWidget(_popup);
        _calendar->setObjectName(QStringLiteral("date-calendar"));
        _calendar->setLocale(locale());
        layout->addWidget(_calendar);
        connect(_calendar, &QCalendarWidget::clicked, this, &DateTimeField::pick);
        connect(_calendar, &QCalendarWidget::activated, this, &DateTimeField::pick);
    }
    showDate();
}

QDate DateTimeField::dayOf(const QDateTime &value) {
    return value.toUTC().date();
}

QDateTime DateTimeField::midnightUtc(const QDate &day) {
    return QDateTime(day, QTime(0, 0), Qt::UTC);
}

QString DateTimeField::displayPattern(const QLocale &locale, const QString &skeleton) {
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
    return pattern;
}

void DateTimeField::setDate(const std::optional<QDateTime> &date) {
    _date = date;
    showDate();
}

void DateTimeField::pick(const QDate &day) {
    if (_popup)
        _popup->hide();
    if (!day.isValid())
        return;
    _date = midnightUtc(day);
    showDate();
    if (_options.onChanged)
        _options.onChanged(_date);
}

void DateTimeField::openCalendar() {
    if (!_popup)
        return;
    _calendar->setSelectedDate(_date ? dayOf(*_date) : QDate::currentDate());
    _popup->adjustSize();
    _popup->move(mapToGlobal(QPoint(0, height())));
    _popup->show();
    _calendar->setFocus();
}

void DateTimeField::mouseReleaseEvent(QMouseEvent *event) {
    QLineEdit::mouseReleaseEvent(event);
    openCalendar();
}

void DateTimeField::keyPressEvent(QKeyEvent *event) {
    if (_popup && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                   event->key() == Qt::Key_Space)) {
        openCalendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DateTimeField::showDate() {
    if (!_date || !_date->isValid()) {
        setText(QString());
        return;
    }
    const QString pattern =
        displayPattern(locale(), _options.format.value_or(QStringLiteral("yM")));
    setText(locale().toString(dayOf(*_date), pattern));
}
