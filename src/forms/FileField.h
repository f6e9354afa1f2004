#pragma once

#include "forms/FormField.h"

#include <QLineEdit>

class FormKey;

// The chosen file of a file cell: a form value holding the whole path, shown
// as a read-only entry that takes neither presses nor the keyboard. The file's
// name is its text, drawn in the text colour like any value; without a file
// the hint asks for one. Only the cell changes it.
class FileField : public QLineEdit {
    Q_OBJECT
public:
    struct Options {
        QString name;
        FormKey *formKey = nullptr;
        QString fieldKey;
        std::optional<QString> filePath;
        FormField::Validator validator;
    };

    explicit FileField(Options options, QWidget *parent = nullptr);
    ~FileField() override;

    FormField *formField() const { return _field; }
    QString path() const { return _path; }
    void setPath(const QString &path);

    // The text after the last path separator.
    static QString fileName(const QString &path);

private:
    void showPath();

    Options _options;
    FormField *_field;
    QString _path;
};
