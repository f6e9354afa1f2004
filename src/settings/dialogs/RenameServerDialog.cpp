/*
 * Holds two server dialogs that answer a string: one takes a new name, the other an address to
 * add. The name dialog funnels submit and Cancel into finish, whose signal carries the answer. The
 * address dialog is a UrlDialog; given an `add` callback, it also gets login fields that start
 * hidden, and submits go through addServerAt. That coroutine calls `add`, and when the login is
 * refused it reveals or resets the fields and returns false, so the next submit sends the address
 * together with the login.
 */
#include "settings/dialogs/RenameServerDialog.h"

#include "controls/ControlCatalogue.h"
#include "dialogs/BeforeShowDialog.h"
#include "dialogs/CancelOkRow.h"
#include "dialogs/DialogText.h"
#include "dialogs/HostedDialog.h"
#include "forms/FormKeys.h"
#include "forms/NameForm.h"
#include "forms/UrlForm.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/ServerUrl.h"
#include "model/ports/BannerPresenter.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

RenameServerDialog::RenameServerDialog(const QString &currentName, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("rename-server-dialog"));
    setMinimumWidth(minimumWidth);
    const AppLocalizations &texts = controlCatalogue(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(16);
    column->addWidget(dialogTitle(texts.renameServerTitle()));

    FormWidgetState::Options o;
    o.formKey = &FormKeys::renameServerFormKey();
    o.key = &FormKeys::renameServerForm();
    o.autofocusField = QStringLiteral("name");
    NameForm::NameOptions n;
    n.label = texts.serverNameLabel();
    QPointer<RenameServerDialog> self(this);
    _form = new NameForm(o, n, NameFormState{currentName},
                         [self](NameFormState state) -> QCoro::Task<std::optional<bool>> {
                             // The name is handed on only while the dialog exists; the form is
                             // told true either way, as nothing here can fail.
                             if (self)
                                 self->finish(state.name);
                             co_return true;
                         });
    _form->setObjectName(QStringLiteral("renameServerForm"));
    column->addWidget(_form);

    column->addLayout(cancelOkRow(
        texts, this, [this] { cancel(); },
        [this] { detached(_form->submit(), QStringLiteral("rename server")); }));
}

void RenameServerDialog::cancel() {
    finish(std::nullopt);
}

// The one exit for both the entered name and Cancel. The first call wins: a submit followed by
// Cancel still reports the name, and the Cancel is dropped.
void RenameServerDialog::finish(std::optional<QString> name) {
    if (_finished)
        return;
    // Set before the signal, so that a slot which calls cancel() in turn does not emit a second
    // time.
    _finished = true;
    emit finished(std::move(name));
}

QCoro::Task<std::optional<QString>> openRenameServerDialog(QWidget *parent, QString currentName) {
    Q_UNUSED(parent)
    return showGuardedHostedDialog<QString, RenameServerDialog>(
        QStringLiteral("rename-server"),
        [currentName](QWidget *scope) { return new RenameServerDialog(currentName, scope); });
}

namespace {

// The user name and password a server asks for, under the address; hidden
// until a server asks.
struct ServerLoginFields {
    QPointer<QWidget> box;
    QPointer<QLabel> notice;
    QPointer<QLineEdit> userName;
    QPointer<QLineEdit> password;

    // isHidden() tells whether the box itself was hidden, unlike isVisible(), which is also false
    // while a parent is not on screen.
    bool shown() const { return box && !box->isHidden(); }
};

// The box is built without a parent, so the caller must put it into a dialog that takes ownership.
// The struct is copied freely: the copies point at the same widgets, and their pointers turn null
// when the widgets are deleted.
ServerLoginFields serverLoginFields(const AppLocalizations &texts) {
    ServerLoginFields fields;
    fields.box = new QWidget;
    fields.box->setObjectName(QStringLiteral("server-url:login"));
    auto *column = new QVBoxLayout(fields.box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    fields.notice = new QLabel;
    fields.notice->setObjectName(QStringLiteral("server-url:login-notice"));
    // The notice contains an address typed by the person, which must not be read as markup.
    fields.notice->setTextFormat(Qt::PlainText);
    fields.notice->setWordWrap(true);
    column->addWidget(fields.notice);
    fields.userName = new QLineEdit;
    fields.userName->setObjectName(QStringLiteral("server-url:login-user"));
    fields.userName->setPlaceholderText(texts.usernameInput());
    column->addWidget(fields.userName);
    fields.password = new QLineEdit;
    fields.password->setObjectName(QStringLiteral("server-url:login-password"));
    fields.password->setPlaceholderText(texts.password());
    fields.password->setEchoMode(QLineEdit::Password);
    column->addWidget(fields.password);
    fields.box->hide();
    return fields;
}

// Adds the server at the address typed, with the login of the fields once a
// server has asked for one. A refusal of the login shows the fields (the
// person is asked rather than told) and keeps the dialog open.
QCoro::Task<bool> addServerAt(ServerAdd add, ServerLoginFields fields, QString url,
                              std::shared_ptr<BannerPresenter> banner) {
    // A login needs the fields in view and a user name that is not blank. A user name of two
    // spaces with a password "x" counts as none, and the address goes out as typed. The password
    // is not trimmed, since spaces may belong to it.
    const bool loginGiven =
        fields.shown() && fields.userName && !fields.userName->text().trimmed().isEmpty();
    const QString reach = loginGiven ? serverUrlWithLogin(url, fields.userName->text().trimmed(),
                                                          fields.password->text())
                                     : url;
    QCoro::Task<ServerAddOutcome> adding = add(reach, banner);
    const ServerAddOutcome outcome = co_await adding;
    // Handles three cases: added gives true, refused gives false, and a refused login whose dialog
    // has been deleted during the await gives false too, before any field is touched.
    if (outcome != ServerAddOutcome::loginRefused || !fields.box)
        co_return outcome == ServerAddOutcome::added;
    if (loginGiven) {
        // Refused as given: asked again, the refusal said above.
        fields.password->clear();
        fields.password->setFocus(Qt::OtherFocusReason);
        co_return false;
    }
    // The first refusal is a question rather than an error, so the banner goes and the notice
    // takes its place. The address is shown without any login typed into it.
    banner->remove();
    fields.notice->setText(
        controlCatalogue(fields.box).serverLoginNotice(serverUrlWithoutLogin(url)));
    fields.box->show();
    fields.userName->setFocus(Qt::OtherFocusReason);
    co_return false;
}

} // namespace

QCoro::Task<std::optional<QString>> openServerUrlDialog(QWidget *parent, ServerAdd add) {
    return showGuardedHostedDialog<QString, UrlDialog>(
        QStringLiteral("server-url"),
        [title = controlCatalogue(parent).serverUrl(), add = std::move(add)](QWidget *scope) {
            auto *body =
                new UrlDialog(title,
                              QStringList{QStringLiteral("https:"), QStringLiteral("http:"),
                                          QStringLiteral("file:")},
                              scope);
            // Without `add` there is nothing to log in to here, so the dialog stays a plain
            // address prompt.
            if (!add)
                return body;
            const ServerLoginFields fields = serverLoginFields(controlCatalogue(scope));
            body->addBelowForm(fields.box);
            // Enter in either field adds as Enter in the address does.
            QPointer<UrlDialog> dialog(body);
            for (QLineEdit *field : {fields.userName.data(), fields.password.data()})
                QObject::connect(field, &QLineEdit::returnPressed, body, [dialog] {
                    if (dialog)
                        detached(dialog->form()->submit(), QStringLiteral("add a server"));
                });
            // addServerAt takes its arguments by value, so its coroutine frame keeps its own
            // copies of `add` and the fields while it waits, whatever becomes of this closure.
            body->setApply([add, fields](QString url, std::shared_ptr<BannerPresenter> banner) {
                return addServerAt(add, fields, std::move(url), std::move(banner));
            });
            return body;
        });
}
