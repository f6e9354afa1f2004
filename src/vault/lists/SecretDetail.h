#pragma once

#include "ffi/api/types/SecretMeta.h"
#include "ffi/api/types/Summary.h"

#include <QWidget>

#include <optional>

class SecretDetailLayout;

// The detail line of a secret outside the lists (the view page): the folder
// label, the change time and, when asked, the tags, laid out as the list
// rows lay them out. With the folder link on, a click on the folder label
// opens the folder's list, and so do Enter and Space while the line has the
// focus; the focus ring then goes round the folder label.
// Control keys: "secret-detail", and the folder label's area reacts to clicks.
class SecretDetail : public QWidget {
    Q_OBJECT
    // Where the focus ring goes: round the folder link the keys open.
    Q_PROPERTY(QRect focusRingArea READ folderRect)

public:
    // folder: none for a folder that is not among the account's.
    SecretDetail(std::optional<Summary> folder, SecretMeta meta, bool showTags,
                 bool folderLink = false, QWidget *parent = nullptr);

    void setSecret(std::optional<Summary> folder, SecretMeta meta);

    // The folder label's area; empty without one.
    QRect folderRect() const;
    // The change time's area (clock and time).
    QRect timeRect() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void folderLinkActivated(const QUuid &folderId);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    SecretDetailLayout layoutFor(int width) const;

    std::optional<Summary> _folder;
    SecretMeta _meta;
    bool _showTags;
    bool _folderLink;
};
