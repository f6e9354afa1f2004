#pragma once

#include "icons/IconWithTitle.h"

// A secret type's icon with a title. Callers pass the type's own title (its
// catalogue text) when they have no other.
class SecretIconWithTitle : public IconWithTitle {
    Q_OBJECT
public:
    SecretIconWithTitle(int secretTypeId, const QString &title,
                        std::optional<QFont> style = std::nullopt,
                        std::optional<int> contactKind = std::nullopt, QWidget *parent = nullptr);
};
