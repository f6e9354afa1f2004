#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class LanguagePreference;
class QVBoxLayout;

// The interface language of the whole application on this device: first
// the operating system's language, then the supported languages by their
// names in the language the interface speaks now. A tap stores the choice,
// and the interface changes its language at once.
class LanguageSettings : public QWidget {
    Q_OBJECT
public:
    struct Entry {
        // As the display-name table gives it (the code when it has none).
        QString name;
        // None for the entry that follows the operating system.
        std::optional<QString> code;
    };

    explicit LanguageSettings(LanguagePreference &preference, QWidget *parent = nullptr);

    // The supported languages named in `interfaceLanguage`, ordered by their
    // names' UTF-16 code units (not by the language's collation).
    static QList<Entry> languages(const QString &interfaceLanguage);
    // The name of a language, or of a locale ("en_US"), in `interfaceLanguage`;
    // none when the table has no name for it.
    static std::optional<QString> languageName(const QString &code,
                                               const QString &interfaceLanguage);
    static std::optional<QString> localeName(const QString &locale,
                                             const QString &interfaceLanguage);

private:
    void build();
    QString interfaceLanguage() const;

    LanguagePreference &_preference;
    QVBoxLayout *_column;
    QWidget *_section = nullptr;
    // The interface language the rows were named in.
    QString _builtIn;
};
