#include "icons/SecretIconWithTitle.h"

#include "icons/SecretIcon.h"

SecretIconWithTitle::SecretIconWithTitle(int secretTypeId, const QString &title,
                                         std::optional<QFont> style, std::optional<int> contactKind,
                                         QWidget *parent)
    : IconWithTitle(new SecretIcon(secretTypeId, contactKind), title, style, parent) {}
