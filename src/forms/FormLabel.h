#pragma once

#include <QWidget>

#include <optional>

class QLabel;

// A cell's label with its error chip: red with an error, blue while focused,
// dim when asked, else the secondary text colour.
class FormLabel : public QWidget {
    Q_OBJECT
public:
    static constexpr QRgb errorColor = 0xFFBA1A1A;
    static constexpr QRgb focusedColor = 0xFF3970E9;
    static constexpr QRgb dimColor = 0xFFC5C6D0;
    static constexpr QRgb chipText = 0xFFFFB4AB;
    static constexpr QRgb chipBackground = 0xFF690005;

    FormLabel(const QString &label, bool padded, bool dimLabel, QWidget *parent = nullptr);

    void setErrorText(const std::optional<QString> &errorText);
    void setFocused(bool focused);
    QLabel *label() const { return _label; }
    // Null until the first error.
    QLabel *errorChip() const { return _chip; }
    // The colour the label is drawn in now.
    QColor labelColor() const;

private:
    void restyle();
    void makeChip();

    QLabel *_label;
    QLabel *_chip = nullptr;
    bool _dim;
    bool _focused = false;
    std::optional<QString> _error;
};
