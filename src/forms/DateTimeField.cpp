/*
 * Reads typed digits as a day or a month and keeps the value apart from the text, so that text
 * naming no date leaves the value alone. Each edit goes through typed(), the end of typing through
 * finishTyping(), and a choice in either popup through pick(). The format option decides between
 * day and month entry, and with it which parser and which popup serve the field. Parsing and
 * display share pattern(), which gives the order of the parts.
 */
#include "forms/DateTimeField.h"

#include "colors/TextStyles.h"
#include "model/TextHelpers.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>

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
        // A viewed date is a Tab stop like every viewed value, so that its
        // cell's menu (Copy value) opens from the keyboard.
        setFocusPolicy(Qt::StrongFocus);
    } else {
        // Typed: the pattern as its hint, the year written out.
        setReadOnly(false);
        setMaxLength(16);
        setInputMethodHints(Qt::ImhPreferNumbers);
        // Each run of a letter becomes a fixed width, so M/d/yyyy is hinted as MM/DD/YYYY. The
        // matching is case-sensitive, so a DD already put in is not replaced again.
        QString hint = pattern();
        hint.replace(QRegularExpression(QStringLiteral("d+")), QStringLiteral("DD"));
        hint.replace(QRegularExpression(QStringLiteral("M+")), QStringLiteral("MM"));
        hint.replace(QRegularExpression(QStringLiteral("y+")), QStringLiteral("YYYY"));
        setPlaceholderText(hint);
        // textEdited comes from the person's edits only, not from setText(), so showDate() can
        // rewrite the text without coming back into typed().
        connect(this, &QLineEdit::textEdited, this, &DateTimeField::typed);
        // Once the person is done, the value in the language's form; a text
        // that names no date stays, and is said to be unreadable.
        connect(this, &QLineEdit::editingFinished, this, &DateTimeField::finishTyping);
        // Enter comes before editingFinished: the typed text is read first,
        // so that a text naming no date is refused as it is on Save rather
        // than submitting the value before it.
        connect(this, &QLineEdit::returnPressed, this, [this] {
            finishTyping();
            if (_options.onSubmitted)
                _options.onSubmitted(text());
        });
    }
    // Only an editable day field gets a calendar, so _popup and _calendar stay null otherwise. The
    // month popup is built when it is first opened.
    if (!_options.readOnly && !isMonthEntry()) {
        _popup = new QFrame(this, Qt::Popup);
        _popup->setObjectName(QStringLiteral("date-popup"));
        _popup->setFrameShape(QFrame::StyledPanel);
        auto *layout = new QVBoxLayout(_popup);
        layout->setContentsMargins(4, 4, 4, 4);
        _calendar = new QCalendarWidget(_popup);
        _calendar->setObjectName(QStringLiteral("date-calendar"));
        _calendar->setLocale(QLocale());
        layout->addWidget(_calendar);
        connect(_calendar, &QCalendarWidget::clicked, this, &DateTimeField::pick);
        connect(_calendar, &QCalendarWidget::activated, this, &DateTimeField::pick);
    }
    showDate();
}

// Without a format the field falls back to "yM" and is a month entry.
bool DateTimeField::isMonthEntry() const {
    return !_options.format.value_or(QStringLiteral("yM")).contains(QLatin1Char('d'));
}

QString DateTimeField::pattern() const {
    // The interface language's, not the widget's: a widget keeps the locale
    // it was made under.
    return displayPattern(QLocale(), _options.format.value_or(QStringLiteral("yM")));
}

// The conversion to UTC comes first: midnight UTC on 15 March is still 14 March in local time west
// of Greenwich.
QDate DateTimeField::dayOf(const QDateTime &value) {
    return value.toUTC().date();
}

QDateTime DateTimeField::midnightUtc(const QDate &day) {
    return QDateTime(day, QTime(0, 0), Qt::UTC);
}

QString DateTimeField::displayPattern(const QLocale &locale, const QString &skeleton) {
    return datePattern(locale, skeleton);
}

namespace {
// The digit groups of a typed date, in any script's digits, as ASCII;
// anything else separates them.
QStringList digitGroups(const QString &text) {
    QStringList groups;
    QString current;
    for (const QChar c : text) {
        if (c.digitValue() >= 0) {
            // digitValue() is 0 to 9 in whatever script, so the sum is an ASCII digit that toInt()
            // can read. Leading zeros stay, because the parsers judge a group by its length.
            current += QChar(u'0' + c.digitValue());
        } else if (!current.isEmpty()) {
            groups << current;
            current.clear();
        }
    }
    if (!current.isEmpty())
        groups << current;
    return groups;
}
} // namespace

std::optional<QDate> DateTimeField::parseMonth(const QString &text, const QString &pattern) {
    const QStringList groups = digitGroups(text);
    // Only the relative place of y and M counts; separators in the pattern need not match those in
    // the text.
    const bool yearFirst = pattern.indexOf(QLatin1Char('y')) < pattern.indexOf(QLatin1Char('M'));
    QString month;
    QString year;
    if (groups.size() == 2) {
        month = groups[yearFirst ? 1 : 0];
        year = groups[yearFirst ? 0 : 1];
    } else if (groups.size() == 1 && !yearFirst &&
               (groups[0].size() == 4 || groups[0].size() == 6)) {
        // "0829", "082029"
        month = groups[0].left(2);
        year = groups[0].mid(2);
    } else if (groups.size() == 1 && yearFirst && groups[0].size() == 6) {
        // With the year first, "202908" is 2029 and 08. Four digits alone are not accepted in this
        // order, since they may be just the year, with the month still to come.
        year = groups[0].left(4);
        month = groups[0].mid(4);
    } else {
        return std::nullopt;
    }
    // The length test turns down "008", which toInt() would read as 8. A group too long for an int
    // gives 0 and fails as well.
    const int m = month.toInt();
    if (month.size() > 2 || m < 1 || m > 12)
        return std::nullopt;
    // Two digits are placed in this century: "29" is 2029 and "99" is 2099. One or three digits,
    // or "0000", name no year.
    int y = year.toInt();
    if (year.size() == 2)
        y += 2000;
    else if (year.size() != 4 || y < 1)
        return std::nullopt;
    return QDate(y, m, 1);
}

std::optional<QDate> DateTimeField::parseDay(const QString &text, const QString &pattern) {
    QStringList groups = digitGroups(text);
    // The pattern's order of day, month and year.
    QList<std::pair<qsizetype, QChar>> order;
    // Each letter is paired with its place in the pattern, so that sorting gives the order to read
    // in: M/d/yyyy gives M, d, y. A pattern lacking one of the three cannot name a day.
    for (const QChar letter : {QLatin1Char('d'), QLatin1Char('M'), QLatin1Char('y')}) {
        const qsizetype at = pattern.indexOf(letter);
        if (at < 0)
            return std::nullopt;
        order.append({at, letter});
    }
    std::sort(order.begin(), order.end());
    if (groups.size() == 1 && groups[0].size() == 8) {
        // "15031985": two digits each for day and month, four for the year.
        const QString all = groups[0];
        groups.clear();
        qsizetype at = 0;
        // The undivided digits are cut in the pattern's order: "19850315" under a year-first
        // pattern becomes 1985, 03 and 15.
        for (const auto &[position, letter] : order) {
            Q_UNUSED(position)
            const qsizetype width = letter == QLatin1Char('y') ? 4 : 2;
            groups << all.mid(at, width);
            at += width;
        }
    }
    if (groups.size() != 3)
        return std::nullopt;
    int day = 0;
    int month = 0;
    int year = 0;
    for (qsizetype i = 0; i < 3; ++i) {
        const QString &group = groups[i];
        const QChar letter = order[i].second;
        if (letter == QLatin1Char('y')) {
            // The whole year only: "85" could be any century.
            if (group.size() != 4)
                return std::nullopt;
            year = group.toInt();
        } else if (group.size() > 2) {
            return std::nullopt;
        } else if (letter == QLatin1Char('d')) {
            day = group.toInt();
        } else {
            month = group.toInt();
        }
    }
    // QDate checks the parts together, so 30 February, or 29 February outside a leap year, gives
    // none although each group looked right.
    const QDate date(year, month, day);
    if (!date.isValid() || year < 1)
        return std::nullopt;
    return date;
}

// onChanged is not called here: a caller that clears the date for the person has to tell the form
// itself, and restoring a form's value does not echo back to it.
void DateTimeField::setDate(const std::optional<QDateTime> &date) {
    _date = date;
    showDate();
    setUnreadable(false);
}

// Runs at each edit, so a text can name a date on the way to another: typing "08/2029" month first
// passes "08/20", which is reported as August 2020. "08/202" then changes nothing, and the full
// year reports August 2029. Emptied text reports none. This method can clear the unreadable mark
// but does not set it, so nobody is told off in the middle of typing.
void DateTimeField::typed(const QString &text) {
    const std::optional<QDate> typedDate =
        isMonthEntry() ? parseMonth(text, pattern()) : parseDay(text, pattern());
    if (text.trimmed().isEmpty()) {
        _date.reset();
    } else if (typedDate) {
        _date = midnightUtc(*typedDate);
    } else {
        // Not yet a whole date: the value stays until it is one.
        return;
    }
    setUnreadable(false);
    if (_options.onChanged)
        _options.onChanged(_date);
}

// Judged from the present text, so it is already true halfway through typing, before
// finishTyping() has set the unreadable mark.
bool DateTimeField::holdsUnreadText() const {
    if (_options.readOnly || text().trimmed().isEmpty())
        return false;
    return !(isMonthEntry() ? parseMonth(text(), pattern()) : parseDay(text(), pattern()));
}

// typed() has already taken a readable or emptied text into _date, so only the text is left to
// rewrite. Enter brings two calls, from returnPressed and from editingFinished; the second finds
// the same state and changes nothing more.
void DateTimeField::finishTyping() {
    const QString typedText = text();
    const std::optional<QDate> typedDate =
        isMonthEntry() ? parseMonth(typedText, pattern()) : parseDay(typedText, pattern());
    if (!typedText.trimmed().isEmpty() && !typedDate) {
        // Going back to the earlier value would lose the typing without a
        // word: the text stays, for the person to mend.
        setUnreadable(true);
        return;
    }
    showDate();
}

void DateTimeField::setUnreadable(bool unreadable) {
    if (_unreadable == unreadable)
        return;
    // The flag is stored before the callback runs, because the listener reads isUnreadable() to
    // decide what to show.
    _unreadable = unreadable;
    if (_options.onUnreadableChanged)
        _options.onUnreadableChanged();
}

// The popups close even for an invalid day, which otherwise leaves value and text as they were.
// The unreadable mark is dropped before onChanged, so its listener finds text, value and mark in
// agreement.
void DateTimeField::pick(const QDate &day) {
    if (_popup)
        _popup->hide();
    if (_monthPopup)
        _monthPopup->hide();
    if (!day.isValid())
        return;
    _date = midnightUtc(day);
    showDate();
    setUnreadable(false);
    if (_options.onChanged)
        _options.onChanged(_date);
    // The focus stays on its road: back in this field, from where Tab goes on.
    if (!_options.readOnly)
        setFocus(Qt::PopupFocusReason);
}

void DateTimeField::openCalendar() {
    if (!_popup)
        return;
    // Selecting a date from code does not pick it: only the calendar's clicked and activated
    // signals lead to pick().
    _calendar->setSelectedDate(_date ? dayOf(*_date) : QDate::currentDate());
    _popup->adjustSize();
    _popup->move(mapToGlobal(QPoint(0, height())));
    _popup->show();
    _calendar->setFocus();
}

// Runs once, at the first opening. The month buttons' object names matter beyond styling, as
// showPickerYear() and openMonthPicker() find the buttons by them.
void DateTimeField::buildMonthPicker() {
    _monthPopup = new QFrame(this, Qt::Popup);
    _monthPopup->setObjectName(QStringLiteral("month-popup"));
    _monthPopup->setFrameShape(QFrame::StyledPanel);
    auto *column = new QVBoxLayout(_monthPopup);
    column->setContentsMargins(8, 8, 8, 8);
    auto *header = new QHBoxLayout;
    // Qt mirrors the header row in a right-to-left layout, so the arrows are swapped to keep
    // pointing outwards.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    auto *previous = new QPushButton(rtl ? QStringLiteral("›") : QStringLiteral("‹"));
    previous->setObjectName(QStringLiteral("month-popup:previous-year"));
    auto *next = new QPushButton(rtl ? QStringLiteral("‹") : QStringLiteral("›"));
    next->setObjectName(QStringLiteral("month-popup:next-year"));
    for (QPushButton *step : {previous, next}) {
        step->setFixedWidth(40);
        step->setProperty("variant", QStringLiteral("text"));
    }
    _pickerYearLabel = new QLabel;
    _pickerYearLabel->setObjectName(QStringLiteral("month-popup:year"));
    _pickerYearLabel->setAlignment(Qt::AlignCenter);
    _pickerYearLabel->setTextFormat(Qt::PlainText);
    header->addWidget(previous);
    header->addWidget(_pickerYearLabel, 1);
    header->addWidget(next);
    column->addLayout(header);
    // Stepping changes only the year on show; the value waits until a month is chosen.
    connect(previous, &QPushButton::clicked, this, [this] {
        --_pickerYear;
        showPickerYear();
    });
    connect(next, &QPushButton::clicked, this, [this] {
        ++_pickerYear;
        showPickerYear();
    });
    auto *grid = new QGridLayout;
    const QLocale language;
    for (int m = 1; m <= 12; ++m) {
        auto *month = new QPushButton(language.standaloneMonthName(m, QLocale::ShortFormat));
        month->setObjectName(QStringLiteral("month-popup:month-%1").arg(m));
        month->setProperty("variant", QStringLiteral("text"));
        // _pickerYear is read at the click, so the month belongs to the year then on show. Month 8
        // sits in row 2, column 1, counted from 0.
        connect(month, &QPushButton::clicked, this, [this, m] { pick(QDate(_pickerYear, m, 1)); });
        grid->addWidget(month, (m - 1) / 3, (m - 1) % 3);
    }
    column->addLayout(grid);
}

void DateTimeField::showPickerYear() {
    // The year as dates write it: no group separator.
    _pickerYearLabel->setText(QLocale().toString(QDate(_pickerYear, 1, 1), QStringLiteral("yyyy")));
    const std::optional<QDate> chosen =
        _date ? std::optional(dayOf(*_date)) : std::optional<QDate>();
    for (int m = 1; m <= 12; ++m) {
        auto *month =
            _monthPopup->findChild<QPushButton *>(QStringLiteral("month-popup:month-%1").arg(m));
        // The year must match too, or the chosen month would be bold in every year the person
        // steps through.
        const bool current = chosen && chosen->year() == _pickerYear && chosen->month() == m;
        QFont font = month->font();
        font.setBold(current);
        month->setFont(font);
    }
}

void DateTimeField::openMonthPicker() {
    if (_options.readOnly || !isMonthEntry())
        return;
    if (!_monthPopup)
        buildMonthPicker();
    // The year is set before showPickerYear(), which draws from it. Each opening starts again at
    // the value's year, or at today's without a value, wherever the person had stepped to last
    // time.
    _pickerYear = (_date ? dayOf(*_date) : QDate::currentDate()).year();
    showPickerYear();
    _monthPopup->adjustSize();
    _monthPopup->move(mapToGlobal(QPoint(0, height())));
    _monthPopup->show();
    const QDate start = _date ? dayOf(*_date) : QDate::currentDate();
    if (auto *month = _monthPopup->findChild<QPushButton *>(
            QStringLiteral("month-popup:month-%1").arg(start.month())))
        month->setFocus(Qt::PopupFocusReason);
}

void DateTimeField::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    if (!_options.readOnly &&
        ((key == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)) || key == Qt::Key_F4)) {
        if (isMonthEntry())
            openMonthPicker();
        else
            openCalendar();
        // Returning here keeps the key from the line edit. In a read-only field the same keys take
        // the ordinary way below.
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DateTimeField::showDate() {
    // A date that is set but invalid shows as empty text, while _date itself is left as it is.
    if (!_date || !_date->isValid()) {
        setText(QString());
        return;
    }
    setText(QLocale().toString(dayOf(*_date), pattern()));
}
