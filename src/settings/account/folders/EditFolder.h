#pragma once

#include "ffi/api/types/Summary.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class RenameFolder;
class User;

// One folder's settings: renaming, export, its event history, its facts and
// deleting it. The archive cannot be renamed; neither the archive nor the
// default folder can be deleted.
class EditFolder : public QWidget {
    Q_OBJECT
public:
    EditFolder(User &user, Summary folder, QWidget *parent = nullptr);

    const Summary &folder() const { return _folder; }
    RenameFolder *renameBlock() const { return _rename; }

signals:
    // A delete has ended: carried out, cancelled or failed.
    void deleteSettled();

private:
    // The folder as it is now: renamed on this page since it was built, say.
    Summary current() const;
    static QCoro::Task<void> exportFolder(QPointer<EditFolder> self, QPointer<User> user);
    static QCoro::Task<void> remove(QPointer<EditFolder> self, QPointer<User> user);

    QPointer<User> _user;
    Summary _folder;
    RenameFolder *_rename = nullptr;
};
