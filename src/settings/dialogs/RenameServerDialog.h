#pragma once

#include "secret_actions/dialogs/UrlDialog.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class BannerPresenter;
class NameForm;

// A new name for a server: the name form filled with its current name. Ends
// with the entered name (an empty one is refused by the form), or nothing
// when cancelled; applying it is the opener's work.
class RenameServerDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int minimumWidth = 480;

    explicit RenameServerDialog(const QString &currentName, QWidget *parent = nullptr);

    NameForm *form() const { return _form; }

signals:
    // Exactly once.
    void finished(std::optional<QString> name);

public slots:
    void cancel();

private:
    void finish(std::optional<QString> name);

    NameForm *_form;
    bool _finished = false;
};

// "rename-server" on the main navigator's dialog layer (`parent` gives its
// language); answers the new name, or nothing.
QCoro::Task<std::optional<QString>> openRenameServerDialog(QWidget *parent, QString currentName);

// What adding a server at an address came to: added; refused, the reason
// said through the banner given; or refused for want of a user name and
// password (or for the ones given), which the dialog then asks for.
enum class ServerAddOutcome { added, refused, loginRefused };
using ServerAdd = std::function<QCoro::Task<ServerAddOutcome>(
    QString url, std::shared_ptr<BannerPresenter> banner)>;

// "server-url": the address of a server to add, "https:", "http:" or a
// "file:" folder; a typed text without a scheme gets the chosen one. With
// `add`, the dialog stays open while the address is added and answers it
// only once added; a failure shows in the dialog, the typed text kept. A
// server that asks for a login gets two fields, a user name and a password,
// handed to `add` inside the address only (the core library keeps them
// sealed); the address answered carries no login.
QCoro::Task<std::optional<QString>> openServerUrlDialog(QWidget *parent, ServerAdd add = {});
