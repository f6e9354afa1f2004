#pragma once

#include "ffi/api/types/Summary.h"

#include <QAbstractListModel>
#include <QListView>

#include <functional>

class UserFolders;

// The folders a person manages in settings: every folder of the account but
// the archive, in the account's order. Follows the folder list as it changes.
class ManagedFolderListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        KeyRole = Qt::UserRole + 1, // "folders:" and the folder's name
        FlagsRole,
        DefaultRole,
    };

    explicit ManagedFolderListModel(UserFolders &folders, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    const Summary &folderAt(int row) const { return _rows.at(row); }
    // The row whose key is given, or -1.
    int rowOfKey(const QString &key) const;

private:
    void reload();

    UserFolders &_folders;
    QList<Summary> _rows;
};

// The bordered list of folders; a tap hands over the tapped folder. From the
// keyboard, the arrows move between the rows (the current one ringed) and
// Enter or Space hands over the current row's folder.
class ManagedFolderList : public QListView {
    Q_OBJECT
public:
    static constexpr int rowHeight = 52;

    ManagedFolderList(UserFolders &folders, std::function<void(const Summary &)> onTap,
                      QWidget *parent = nullptr);

    ManagedFolderListModel *folderModel() const { return _model; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void open(const QModelIndex &index);

    ManagedFolderListModel *_model;
    std::function<void(const Summary &)> _onTap;
};
