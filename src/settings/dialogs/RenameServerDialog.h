#pragma once

#include "secret_actions/dialogs/UrlDialog.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

class NameForm;

// A new name for a server: the name form filled with its current name. Ends
// with the entered name (an empty one is refused by the form), or nothing
// when cancelled; applying it is the opener's work.
class RenameServerDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int minimumWidth = 480;

    explicit RenameServerDialog(const QString &currentName, QWidget *parent = nullptr);

    NameForm *form() const { return _form; }

signals:
    // Exactly once.
    void finished(std::optional<QString> name);

public slots:
    void cancel();

private:
    void finish(std::optional<QString> name);

    NameForm *_form;
    bool _finished = false;
};

// "rename-server" on the main navigator's dialog layer (`parent` gives its
// language); answers the new name, or nothing.
QCoro::Task<std::optional<QString>> openRenameServerDialog(QWidget *parent, QString currentName);

// "server-url": the address of a server to add, "https:", "http:" or a
// "file:" folder; a typed text without a scheme gets the chosen one. With
// `add`, the dialog stays open while the address is added and answers it
// only once added; a failure shows in the dialog, the typed text kept.
QCoro::Task<std::optional<QString>> openServerUrlDialog(QWidget *parent, UrlDialog::Apply add = {});
