#pragma once

#include <QDateTime>
#include <QLineEdit>

#include <functional>
#include <optional>

class QCalendarWidget;
class QFrame;

// A day picked from a calendar: a non-editable entry that opens a calendar
// popup on a tap, Enter or Space. A picked day is midnight UTC of that day,
// and such a value reads as the same day in every time zone.
class DateTimeField : public QLineEdit {
    Q_OBJECT
public:
    struct Options {
        QString name;
        std::optional<QDateTime> date;
        std::function<void(const std::optional<QDateTime> &)> onChanged;
        bool readOnly = false;
        // A pattern with y, M and d letters ("yM" year and month, "yMd" the whole day).
        std::optional<QString> format;
    };

    explicit DateTimeField(Options options, QWidget *parent = nullptr);

    std::optional<QDateTime> date() const { return _date; }
    void setDate(const std::optional<QDateTime> &date);
    // As if the person picked `day` in the calendar.
    void pick(const QDate &day);
    void openCalendar();
    QCalendarWidget *calendar() const { return _calendar; }

    // The day a stored value stands for.
    static QDate dayOf(const QDateTime &value);
    static QDateTime midnightUtc(const QDate &day);
    // The locale's short date pattern, cut down to the skeleton's letters.
    static QString displayPattern(const QLocale &locale, const QString &skeleton);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showDate();

    Options _options;
    std::optional<QDateTime> _date;
    QFrame *_popup = nullptr;
    QCalendarWidget *_calendar = nullptr;
};
