#include "forms/DigitFilter.h"

QValidator::State DigitFilter::validate(QString &input, int &pos) const {
    QString digits;
    digits.reserve(input.size());
    int cursor = 0;
    for (qsizetype i = 0; i < input.size(); ++i) {
        const QChar c = input.at(i);
        // Only ASCII digits: other scripts' digits are not card or account numbers.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            continue;
        digits.append(c);
        if (i < pos)
            ++cursor;
    }
    input = digits;
    pos = cursor;
    return Acceptable;
}
