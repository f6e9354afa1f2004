#pragma once

#include "ffi/api/types/Document.h"
#include "ffi/api/types/Summary.h"

#include <QMargins>
#include <QWidget>

#include <functional>
#include <optional>

class ContactAvatar;
class ElidedLabel;
class User;

// One contact as a row outside the address book (the group members, the
// member reference of a form): its avatar and its name on one line. With a
// tap action the row reacts to clicks and is a Tab stop that Space or Enter
// opens as a click does; without one it does neither.
// Control keys: "contact:row", "contact:avatar", "contact:name".
class ContactListItem : public QWidget {
    Q_OBJECT
public:
    using TapAction = std::function<void(const Document &)>;

    static constexpr QMargins defaultPadding{16, 8, 16, 8};

    ContactListItem(User *user, Summary folder, Document document, TapAction onTap = {},
                    bool selected = false, bool loadAvatar = true,
                    std::optional<QMargins> padding = std::nullopt, QWidget *parent = nullptr);

    ContactAvatar *avatar() const { return _avatar; }
    const Document &document() const { return _document; }
    bool isTappable() const { return bool(_onTap); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    Document _document;
    TapAction _onTap;
    bool _selected;
    bool _hovered = false;
    ContactAvatar *_avatar;
    ElidedLabel *_name;
};
