#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>

class CustomField;
class NameForm;

// A new label for a custom field: the name form filled with its current
// label. Ends with the entered label, or nothing when cancelled; applying
// it is the opener's work.
class RenameFieldDialog : public QWidget {
    Q_OBJECT
public:
    explicit RenameFieldDialog(const CustomField &field, QWidget *parent = nullptr);

    NameForm *form() const { return _form; }

signals:
    // Exactly once.
    void finished(std::optional<QString> label);

public slots:
    void cancel();

private:
    void finish(std::optional<QString> label);

    NameForm *_form;
    bool _finished = false;
};

// Opens the rename dialog on the main navigator's dialog layer (`parent`
// gives its language); answers the new label, or nothing.
QCoro::Task<std::optional<QString>> openRenameFieldDialog(QWidget *parent,
                                                          std::shared_ptr<CustomField> field);
