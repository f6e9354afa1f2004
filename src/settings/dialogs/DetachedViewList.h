#pragma once

#include "ffi/api/types/EventLogData.h"
#include "ffi/api/types/Summary.h"
#include "model/user/ResultSet.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class DocumentsList;
class User;

// The secrets of a folder at an earlier commit, the one the event changed
// marked "Changed". A tap opens the secret as it was, behind the
// verification gate.
class DetachedViewList : public QWidget {
    Q_OBJECT
public:
    DetachedViewList(User &user, Summary folder, EventLogData event, ResultSet::Rows documents,
                     QString location, QWidget *parent = nullptr);

    // Null when the folder was empty (the empty state shows instead).
    DocumentsList *list() const { return _list; }

    // The secret a create or update event is about; none for the others.
    static std::optional<QUuid> eventSecretId(const EventLogData &event);

private:
    QPointer<User> _user;
    Summary _folder;
    EventLogData _event;
    ResultSet::Rows _documents;
    QString _location;
    DocumentsList *_list = nullptr;
};
