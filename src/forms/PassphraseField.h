#pragma once

#include "forms/SingleLineField.h"

// A single-line field of its own name so screens and tests can tell it apart.
class PassphraseField : public SingleLineField {
    Q_OBJECT
public:
    using SingleLineField::SingleLineField;
};
