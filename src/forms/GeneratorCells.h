#pragma once

#include "ffi/api/types/GeneratedPassword.h"
#include "ffi/api/types/GeneratorType.h"
#include "forms/BuilderFormCell.h"

#include <QSlider>

#include <functional>

class DropDown;
class QLabel;

// The generator kind of the password assistant.
class PassphraseTypeFormCell : public BuilderFormCell {
    Q_OBJECT
public:
    PassphraseTypeFormCell(std::function<void(GeneratorType)> onChanged, GeneratorType value,
                           CellDecoration cellDecoration = {}, QWidget *parent = nullptr);
    DropDown *dropDown() const;
};

// The suggestions of the password assistant, the selection first shown as given.
class PassphraseSuggestionFormCell : public BuilderFormCell {
    Q_OBJECT
public:
    PassphraseSuggestionFormCell(std::function<void(const GeneratedPassword &)> onChanged,
                                 QList<GeneratedPassword> suggestions, GeneratedPassword value,
                                 std::optional<CellDecoration> cellDecoration = {},
                                 QWidget *parent = nullptr);
    DropDown *dropDown() const;
};

// A length from a minimum to 32, one stop per whole number. onChanged runs
// at every step, onChangeEnd once when the thumb is let go.
class LengthSliderFormCell : public BuilderFormCell {
    Q_OBJECT
public:
    static constexpr int maximum = 32;

    struct Options {
        std::function<void(double)> onChanged;
        int value = 16;
        std::function<void(double)> onChangeEnd;
        QString label;
        int min = 8;
    };

    explicit LengthSliderFormCell(Options options, QWidget *parent = nullptr);
    QSlider *slider() const;
    QLabel *valueLabel() const;
};
