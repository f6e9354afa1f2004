/*
 * Draws an account's name above its address in a bordered box. Both texts are taken once, when the
 * box is made, so a later change to the user does not show here; name() and address() read back
 * from the labels.
 */
#include "settings/danger_zone/CurrentAccountInfo.h"

#include "controls/BorderBox.h"
#include "controls/StartAlignment.h"
#include "icons/MonoSmallText.h"
#include "model/user/User.h"

#include <QLabel>
#include <QVBoxLayout>

CurrentAccountInfo::CurrentAccountInfo(const QString &name, const QString &address, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("current-account"));
    auto *tile = new QWidget;
    auto *lines = new QVBoxLayout(tile);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    _name = new QLabel(name);
    _name->setObjectName(QStringLiteral("current-account:name"));
    // Keeps markup characters in a name literal instead of letting them be rendered as rich text.
    _name->setTextFormat(Qt::PlainText);
    _name->setWordWrap(true);
    StartAlignment::apply(_name);
    // Cutting in the middle leaves both ends of a long address visible.
    _address = new MonoSmallText(address, Qt::ElideMiddle);
    _address->setObjectName(QStringLiteral("current-account:address"));
    lines->addWidget(_name);
    lines->addWidget(_address);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new BorderBox(tile, {}, {}, QMargins(16, 10, 16, 10)));
}

CurrentAccountInfo::CurrentAccountInfo(const User &user, QWidget *parent)
    : CurrentAccountInfo(user.label(), user.address(), parent) {}

QString CurrentAccountInfo::name() const {
    return _name->text();
}

QString CurrentAccountInfo::address() const {
    return _address->text();
}
