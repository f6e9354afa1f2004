#pragma once

#include <QDateTime>
#include <QLineEdit>

#include <functional>
#include <optional>

class QCalendarWidget;
class QFrame;
class QLabel;

// A day or a month, shown in the interface language's short date form and
// typed in the order of that form: a day as "3/15/1985" or "15.03.1985", a
// month as "08/29" or "08/2029". The pointer's way is a popup: a calendar
// for a day, a month popup for a month (Alt+Down, F4, or the cell's button
// beside the field); typing never opens one, so what the person types next
// stays in the field. A picked day is midnight UTC of that day (a month: of
// its first day), and such a value reads as the same day in every time zone.
class DateTimeField : public QLineEdit {
    Q_OBJECT
public:
    struct Options {
        QString name;
        std::optional<QDateTime> date;
        std::function<void(const std::optional<QDateTime> &)> onChanged;
        // Told when isUnreadable() changes.
        std::function<void()> onUnreadableChanged;
        // Enter in the field, once the typed text is taken (a form submits
        // here, as from its other one-line fields).
        std::function<void(const QString &)> onSubmitted;
        bool readOnly = false;
        // A pattern with y, M and d letters ("yM" year and month, "yMd" the whole day).
        std::optional<QString> format;
    };

    explicit DateTimeField(Options options, QWidget *parent = nullptr);

    std::optional<QDateTime> date() const { return _date; }
    void setDate(const std::optional<QDateTime> &date);
    // The person left a typed text that names no month ("13/29"): it stays
    // as typed, for the person to mend, and date() keeps the value before.
    // Readable again once the text names a month or is emptied, or a date
    // is set or picked.
    bool isUnreadable() const { return _unreadable; }
    // Typed text that names no date yet, halfway or unreadable: the value is
    // still the one before, but the person has changed something.
    bool holdsUnreadText() const;
    // As if the person picked `day` in the calendar (the month popup picks
    // the first day of its month).
    void pick(const QDate &day);
    void openCalendar();
    QCalendarWidget *calendar() const { return _calendar; }
    // A month rather than a day: typed, or picked from the month popup.
    bool isMonthEntry() const;
    void openMonthPicker();
    QFrame *monthPicker() const { return _monthPopup; }

    // The day a stored value stands for.
    static QDate dayOf(const QDateTime &value);
    static QDateTime midnightUtc(const QDate &day);
    // The locale's short date pattern, cut down to the skeleton's letters,
    // with the whole year.
    static QString displayPattern(const QLocale &locale, const QString &skeleton);
    // The first day of the month that `text` names in the order of `pattern`
    // (month and year, the year with two or four digits); none while the
    // text is not a whole month.
    static std::optional<QDate> parseMonth(const QString &text, const QString &pattern);
    // The day that `text` names in the order of `pattern` (day and month
    // with one or two digits, the whole year); none while it is not a whole
    // valid day.
    static std::optional<QDate> parseDay(const QString &text, const QString &pattern);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showDate();
    QString pattern() const;
    void typed(const QString &text);
    void finishTyping();
    void setUnreadable(bool unreadable);
    void buildMonthPicker();
    void showPickerYear();

    Options _options;
    std::optional<QDateTime> _date;
    QFrame *_popup = nullptr;
    QCalendarWidget *_calendar = nullptr;
    QFrame *_monthPopup = nullptr;
    QLabel *_pickerYearLabel = nullptr;
    int _pickerYear = 0;
    bool _unreadable = false;
};
