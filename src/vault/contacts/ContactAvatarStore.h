#pragma once

#include "ffi/api/types/Summary.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QUuid>

class User;

// The photos of the contacts an address book has painted: each asked of
// the core library once, when its row is first painted, so a long list costs
// one query per row actually shown. Failures and bytes that are no image
// leave the initials. Dropped with the list; late answers are dropped too.
class ContactAvatarStore : public QObject {
    Q_OBJECT
public:
    explicit ContactAvatarStore(User *user, QObject *parent = nullptr);

    // The photo, or null (not asked yet, on its way, or none).
    const QImage *photo(const QUuid &secretId) const;
    // Asks for the photo unless it was asked for before.
    void request(const Summary &folder, const QUuid &secretId);
    int requestCount() const { return _asked.size(); }

signals:
    void photoLoaded(const QUuid &secretId);

private:
    QCoro::Task<void> load(Summary folder, QUuid secretId);

    QPointer<User> _user;
    QHash<QUuid, bool> _asked;
    QHash<QUuid, QImage> _photos;
};
