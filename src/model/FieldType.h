#pragma once

#include <QString>

class AppLocalizations;

// The kinds of custom field a secret can carry, in the order they are offered.
enum class FieldType { Note, Password, Link, Attachment };

class FieldTypeExtension {
public:
    // "FieldType." followed by the value name.
    static QString toString(FieldType type);
    // The display title in the current language.
    static QString title(FieldType type, const AppLocalizations &messages);
};
