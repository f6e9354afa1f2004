#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class FixedAutoComplete;
class QLineEdit;
class QVBoxLayout;

// A secret's tags: chips with a delete action and, when editable, a field
// that adds typed tags (with the account's tag names as suggestions). Every
// change reports the whole new list.
class TagEditor : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QStringList initialValue;
        std::function<void(const QStringList &)> onChanged;
        QString fieldKey;
        bool readOnly = false;
        QStringList suggestions;
        // Enter in the field while no suggestions show (a form's Enter),
        // after the typed text became tags.
        std::function<void(const QString &)> onSubmitted;
    };

    explicit TagEditor(Options options, QWidget *parent = nullptr);

    const QStringList &tags() const { return _tags; }
    QLineEdit *input() const { return _input; }
    FixedAutoComplete *autoComplete() const { return _autoComplete; }

    // An incoming tag replaces one equal ignoring case; the list is kept in
    // code-unit order.
    static QStringList added(const QStringList &current, const QStringList &incoming);
    // The typed text as tags: split at commas, trimmed, empty parts dropped.
    static QStringList parse(const QString &text);

    void addTags(const QString &text);
    void deleteTag(const QString &tag);

private:
    void setTags(QStringList tags);
    void showChips();

    Options _options;
    QStringList _tags;
    QVBoxLayout *_column;
    QLineEdit *_input = nullptr;
    FixedAutoComplete *_autoComplete = nullptr;
    QWidget *_chips = nullptr;
};
