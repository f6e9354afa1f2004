#include "icons/IconWithTitle.h"

#include "icons/AppBarText.h"
#include "icons/GlyphIcon.h"

#include <QHBoxLayout>

IconWithTitle::IconWithTitle(GlyphIcon *icon, const QString &title, std::optional<QFont> style,
                             QWidget *parent)
    : QWidget(parent), _icon(icon), _title(new AppBarText(title, style, this)) {
    _icon->setParent(this);
    _icon->setObjectName(QStringLiteral("icon"));
    _title->setObjectName(QStringLiteral("title"));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(_icon);
    row->addWidget(_title, 1);
    // As wide as icon and title need, no wider.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}
