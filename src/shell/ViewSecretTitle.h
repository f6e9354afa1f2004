#pragma once

#include <QUuid>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class User;

// The title of a viewed secret: the secret's type icon and title, once the
// core library has told the type. It asks once, when built; until the
// answer, without one and on a failure it shows nothing.
// Control key: "view-secret-title".
class ViewSecretTitle : public QWidget {
    Q_OBJECT
public:
    ViewSecretTitle(User *user, const QUuid &folderId, const QUuid &secretId,
                    std::optional<QString> contactType, QWidget *parent = nullptr);

    // The contact kind's index for "Kind.individual" … "Kind.location".
    static std::optional<int> contactKindOf(const std::optional<QString> &contactType);

private:
    void show(std::optional<int> typeId);

    QHBoxLayout *_layout;
    std::optional<int> _contactKind;
};

// The title of a new secret of the type ("New Login"), with its icon; an
// empty box for a name of no type. Control key: "new-secret-title".
QWidget *buildNewSecretTitle(const QString &typeName, const std::optional<QString> &contactType,
                             QWidget *parent);
// The contact kind's index of a new-secret location's "contactType"
// ("individual", "org", "group", "location"); none for any other text.
std::optional<int> newSecretContactKind(const QString &contactType);
