#pragma once

#include "ffi/api/types/Document.h"
#include "ffi/api/vcard/UriProperty.h"

#include <QAbstractListModel>
#include <QListView>

#include <functional>
#include <vector>

// The account's people as a tick list: one row per contact, its avatar
// (initials, or a tick while it is a member) and its name. A tap adds the
// contact's member reference, or removes the first member with it, and
// hands the list on.
class GroupMembersList : public QListView {
    Q_OBJECT
public:
    static constexpr int rowHeight = 56;
    static constexpr int avatarSize = 40;

    GroupMembersList(std::vector<Document> contacts, std::vector<UriProperty> members,
                     std::function<void(const std::vector<UriProperty> &)> onChanged,
                     QWidget *parent = nullptr);

    const std::vector<UriProperty> &members() const { return _members; }
    bool isMember(int row) const;
    void toggle(int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    class Model;
    class Delegate;

    std::vector<Document> _contacts;
    std::vector<UriProperty> _members;
    std::function<void(const std::vector<UriProperty> &)> _onChanged;
    Model *_model;
};
