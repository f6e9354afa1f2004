#pragma once

#include <QValidator>

// Lets only the digits 0 to 9 into a field: every other character is dropped,
// whether typed or pasted, and what remains is accepted. The cursor stays
// after the same digits it followed.
class DigitFilter : public QValidator {
    Q_OBJECT
public:
    explicit DigitFilter(QObject *parent = nullptr) : QValidator(parent) {}

    State validate(QString &input, int &pos) const override;
};
