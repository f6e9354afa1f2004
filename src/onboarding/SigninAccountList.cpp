#include "onboarding/SigninAccountList.h"

#include "colors/ThemeColors.h"
#include "icons/GlyphIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

SigninAccountList::SigninAccountList(const QList<AccountInfo> &accounts,
                                     std::function<void(const AccountInfo &)> onSelect,
                                     QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("signin-account-list"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const ThemeColors colors = ThemeColors::current();
    const QString style =
        QStringLiteral("QPushButton { background: %1; border: none; border-radius: 4px; "
                       "min-height: 56px; }"
                       "QPushButton:hover { background: %2; }"
                       "QPushButton:pressed { background: %3; }")
            .arg(colors.surface1().name(QColor::HexArgb), colors.focusColor().name(QColor::HexArgb),
                 colors.surface3().name(QColor::HexArgb));
    for (const AccountInfo &account : accounts) {
        auto *tile = new QPushButton(this);
        tile->setObjectName(QStringLiteral("signin:") + account.address);
        tile->setCursor(Qt::PointingHandCursor);
        tile->setStyleSheet(style);
        tile->setAccessibleName(account.name);
        auto *row = new QHBoxLayout(tile);
        row->setContentsMargins(16, 8, 16, 8);
        auto *name = new QLabel(account.name, tile);
        name->setObjectName(QStringLiteral("signin:name"));
        // Names are the person's own text: never markup.
        name->setTextFormat(Qt::PlainText);
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        name->setStyleSheet(QStringLiteral("background: transparent;"));
        // At the start of the tile in the page's direction, whatever the
        // script of the name.
        name->setAlignment(Qt::AlignVCenter | Qt::AlignAbsolute |
                           (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
        row->addWidget(name, 1);
        auto *chevron = new GlyphIcon(chevronGlyph, tile);
        chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
        chevron->setCodePoint(layoutDirection() == Qt::RightToLeft ? 0xE5CB : chevronGlyph);
        row->addWidget(chevron);
        column->addWidget(tile);
        connect(tile, &QPushButton::clicked, this, [onSelect, account] {
            if (onSelect)
                onSelect(account);
        });
    }
}
