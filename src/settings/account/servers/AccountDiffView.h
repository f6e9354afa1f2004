#pragma once

#include "ffi/api/types/CommitState.h"
#include "ffi/api/types/FileTransfersSet.h"
#include "ffi/api/types/Origin.h"
#include "ffi/api/types/SyncStatus.h"
#include "icons/GlyphIcon.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QUuid>
#include <QWidget>

class QHBoxLayout;
class User;

// The blue check of a side in sync, or the on-surface mark of one that is not.
class DiffStatusIcon : public GlyphIcon {
    Q_OBJECT
public:
    static constexpr char32_t inSyncGlyph = 0xF0BE;
    static constexpr char32_t outOfSyncGlyph = 0xEA18;
    static constexpr QRgb inSyncColor = 0xFF3970E9;

    explicit DiffStatusIcon(bool inSync, QWidget *parent = nullptr);

    bool inSync() const { return codePoint() == inSyncGlyph; }
};

// A group's title in capitals, small monospace on a tinted band.
class DiffHeading : public QWidget {
    Q_OBJECT
public:
    explicit DiffHeading(const QString &title, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A heading over its rows.
class DiffGroup : public QWidget {
    Q_OBJECT
public:
    DiffGroup(const QString &title, const QList<QWidget *> &rows, QWidget *parent = nullptr);
};

// The shape every row of the comparison has: a one-line label, then chips
// and icons 8 apart. `chips()` takes what follows the label.
class DiffLine : public QWidget {
    Q_OBJECT
public:
    explicit DiffLine(const QString &label, QMargins margins = {16, 4, 16, 4},
                      QWidget *parent = nullptr);

protected:
    QHBoxLayout *chips() const { return _chips; }

private:
    QHBoxLayout *_chips;
};

// One part of the account on both sides: a single grey chip and the check
// when the commits agree, both commits and the mark when not. A chip copies
// its side's whole commit.
class DiffRow : public DiffLine {
    Q_OBJECT
public:
    DiffRow(const QString &label, const CommitState &local, const CommitState &remote,
            QWidget *parent = nullptr);
};

// The files waiting to move: an upload and a download count chip when there
// are any, in sync only when there are none.
class TransfersDiffItem : public DiffLine {
    Q_OBJECT
public:
    TransfersDiffItem(const QString &label, const FileTransfersSet &transfers,
                      QWidget *parent = nullptr);
};

// A folder that only the server has, with the button that brings it here.
class FetchRow : public DiffLine {
    Q_OBJECT
public:
    FetchRow(User &user, QUuid folderId, Origin server, const QString &name,
             const CommitState &remote, QWidget *parent = nullptr);

private:
    static QCoro::Task<void> recover(QPointer<User> user, QUuid folderId, Origin server);
};

// This device's commits beside the server's: folders, system parts and the
// folders that only the server holds.
class AccountDiffView : public QWidget {
    Q_OBJECT
public:
    AccountDiffView(User &user, const Origin &server, const SyncStatus &local,
                    const SyncStatus &remote, const FileTransfersSet &transfers,
                    QWidget *parent = nullptr);

    // The name of the folder with that id, else the id as text.
    static QString folderName(const User &user, const QUuid &id);
};
