#pragma once

#include "ffi/api/types/DocumentCount.h"
#include "shell/DrawerRow.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QPointer>

class AppLocalizations;
class User;

// The drawer's rows, in order: the account's name, the counted entries, the
// type and tag sections, the archive, settings, sign-out and the footer. It
// follows the user's count updates, folders, name, shortcut types,
// authenticator preference and running transfers, and marks the entry whose
// route accepts the current location as selected.
class DrawerModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        KindRole,
        CountRole,
        CountTextRole,
        SelectedRole,
        LeadingRole,
        OpenRole,
        LocationRole,
    };

    // The count starts as the user's current one.
    DrawerModel(User &user, const AppLocalizations &messages, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    const DrawerRow &row(int index) const { return _rows.at(index); }
    const QList<DrawerRow> &rows() const { return _rows; }
    // The first row with the automation key, or -1.
    int indexOfKey(const QString &key) const;

    const DocumentCount &count() const { return _count; }
    // Replaces the count and builds the rows anew.
    void setCount(const DocumentCount &count);

    bool typesOpen() const { return _typesOpen; }
    bool tagsOpen() const { return _tagsOpen; }
    // Flips the open flag of a header row's section.
    void toggleSection(DrawerRow::Section section);

    QString location() const { return _location; }
    void setLocation(const QString &location);

    // Builds the rows from the current state (a reset of the model).
    void rebuild();

private:
    void appendCounted(QList<DrawerRow> &rows) const;
    void appendTypes(QList<DrawerRow> &rows) const;
    void appendTags(QList<DrawerRow> &rows) const;
    DrawerRow specialFolder(const Summary &folder, const QString &title, const QString &key) const;
    DrawerRow folderRow(const Summary &folder) const;
    quint64 folderCount(const Summary &folder) const;
    bool isSelected(const DrawerRow &row) const;

    QPointer<User> _user;
    const AppLocalizations &_messages;
    DocumentCount _count;
    QList<DrawerRow> _rows;
    mutable QHash<QString, AppRoutePtr> _tagRoutes;
    QString _location;
    bool _typesOpen = true;
    bool _tagsOpen = false;
};
