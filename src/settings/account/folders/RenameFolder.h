#pragma once

#include "ffi/api/types/Summary.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class EditExit;
class NameForm;
class QPushButton;
class User;

// Renames a folder. "Update" is on only while the typed name differs from
// the folder's name and no other folder has it, ignoring case; the folder's
// own name in another case is a rename. A typed name is an edit: every road
// out of the page asks before it is lost, and Escape puts the name back.
class RenameFolder : public QWidget {
    Q_OBJECT
public:
    RenameFolder(User &user, Summary folder, QWidget *parent = nullptr);

    const Summary &folder() const { return _folder; }
    bool canUpdate() const { return _canUpdate; }
    NameForm *form() const { return _form; }
    QPushButton *updateButton() const { return _update; }

    // A name that no folder but this one has, ignoring case.
    static bool isAvailable(const QList<Summary> &folders, const QUuid &self, const QString &name);

signals:
    // A rename has been carried out or has failed.
    void settled();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void setCanUpdate(bool value);
    // A new way out for the next typed name, once the last one was left.
    void watchLeaving();
    // The folder's name in the field again, as if nothing was typed.
    void putNameBack();
    // Whether the folder has the name now.
    static QCoro::Task<std::optional<bool>> rename(QPointer<RenameFolder> self, QString name);

    QPointer<User> _user;
    Summary _folder;
    bool _canUpdate = false;
    NameForm *_form;
    QPushButton *_update;
    QPointer<EditExit> _exit;
};
