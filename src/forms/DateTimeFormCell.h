#pragma once

#include "forms/FormCell.h"

#include <QDateTime>
#include <QVariant>

#include <functional>

class DateTimeField;
class FormField;

// An optional day. The form holds the picked day (midnight UTC), none once
// cleared, or — until the person picks or clears — whatever was stored, even
// a value that cannot be read as a date (it then shows empty).
class DateTimeFormCell : public FormCell {
    Q_OBJECT
public:
    static constexpr char32_t clearGlyph = 0xE888;
    // calendar_month, beside a month that is typed.
    static constexpr char32_t pickMonthGlyph = 0xEBCC;

    struct DateOptions {
        QString name;
        FormKey *formKey = nullptr;
        CellDecoration cellDecoration;
        // A QDateTime, an ISO 8601 text, or anything else stored under the name.
        QVariant date;
        std::optional<QString> label;
        std::optional<QString> errorText;
        QList<PopupMenuCallback> readOnlyPopupMenuItems;
        bool readOnly = false;
        std::optional<QString> format;
        // Enter in the field.
        std::function<void(const QString &)> onSubmitted;
    };

    explicit DateTimeFormCell(DateOptions options, QWidget *parent = nullptr);
    ~DateTimeFormCell() override;

    std::optional<QDateTime> date() const;
    DateTimeField *dateField() const;
    FormField *formField() const { return _field; }
    // The clear button, null while there is none.
    QWidget *clearButton() const;

    static std::optional<QDateTime> readDate(const QVariant &value);

    // Says, or stops saying, that the typed text names no date (the field's
    // isUnreadable()), as the cells say their messages.
    void showUnreadable();

private:
    void setCurrent(const std::optional<QDateTime> &date);
    void updateClear();

    DateOptions _dateOptions;
    FormField *_field;
};
