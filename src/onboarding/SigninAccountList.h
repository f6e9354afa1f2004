#pragma once

#include "ffi/api/types/AccountInfo.h"

#include <QList>
#include <QWidget>

#include <functional>

// One tile per account, in list order: the name as plain text and a chevron.
class SigninAccountList : public QWidget {
    Q_OBJECT
public:
    static constexpr char32_t chevronGlyph = 0xE5CC;

    SigninAccountList(const QList<AccountInfo> &accounts,
                      std::function<void(const AccountInfo &)> onSelect, QWidget *parent = nullptr);
};
