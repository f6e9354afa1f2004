#pragma once

// The texts that every translation must hold word for word and the rules that every
// translation keeps, read from tests/data/l10n (fixed/<code>.json and invariants.json).
//
// Texts are compared in their probed form: a text parameter stands as {name}, a whole
// number as 1234567, the form that AppLocalizationsProbe returns.
//
// invariants.json holds {"rules": [...]}; each rule has "rule", "keys", "languages" and a
// one-line "reason". "keys" and "languages" are a list, "*" for all, or {"except": [...]}.
// Rules:
//   english  the cell's text is exactly the English one; checked both ways, so a text
//            equal to the English one that no english rule lists is a failure
//   same     the two keys have equal texts;  differ  the two keys have different texts
//   match    "pattern" (a regular expression) is found in the text;  lack  it is not
//   nfc      the text is in Unicode normalisation form C
//   script   a cell that is neither fixed nor English holds a letter of one of the
//            language's "scripts" (QChar::Script names without the prefix)

#include <QChar>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

struct TranslationFailure {
    QString key;
    QString reason;
    QString text;
};

class TranslationRules {
public:
    // `dataDir` holds invariants.json and fixed/; `referenceFile` is the English data file
    // (for the parameters of every key); `english` maps every key to its probed English
    // text; `codes` are the translated languages.
    TranslationRules(const QString &dataDir, const QString &referenceFile,
                     const QHash<QString, QString> &english, const QStringList &codes);

    // Every failing cell of one language whose probed texts are `texts`.
    QList<TranslationFailure> check(const QString &code,
                                    const QHash<QString, QString> &texts) const;

    // Problems of the data itself, each naming its file and entry; empty when sound.
    QStringList checkData() const;

    // The keys whose text is the English one in this language.
    QSet<QString> englishKeys(const QString &code) const;
    // The probed fixed texts of a language.
    QHash<QString, QString> fixedTexts(const QString &code) const;
    // A template in the data files' {name} notation in its probed form.
    QString probed(const QString &key, const QString &text) const;

    static QString describe(const QString &code, const QList<TranslationFailure> &failures);

private:
    enum class Kind { English, Same, Differ, Match, Lack, Nfc, Script };
    struct Rule {
        int index = 0;
        Kind kind = Kind::Match;
        QStringList keys;
        QStringList languages;
        QRegularExpression pattern;
        QString reason;
        QHash<QString, QList<QChar::Script>> scripts;
    };
    struct Parameter {
        QString name;
        bool integer = false;
    };

    void readReference(const QString &referenceFile);
    void readRules(const QString &path);
    void readFixed(const QString &dir);
    QStringList resolve(const QJsonValue &selection, const QStringList &all, const QString &where,
                        const QString &what);
    QList<TranslationFailure> checkCells(const QString &code, const QHash<QString, QString> &texts,
                                         bool whole) const;

    QStringList _keys;
    QHash<QString, QList<Parameter>> _parameters;
    QHash<QString, QString> _english;
    QStringList _codes;
    QList<Rule> _rules;
    QHash<QString, QHash<QString, QString>> _fixed; // code -> key -> template as written
    QStringList _problems;
};
