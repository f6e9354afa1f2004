/*
 * Runs the life of one secret's page, from the verification gate through loading to viewing and
 * editing. The constructor shows a loading indicator and starts open(), which awaits passGate(),
 * opens a session, loads the secret and ends in showLoaded() or showFailed(). After that the
 * session holds the data, and _editing and _summary decide how showLoaded() draws it. Mode changes
 * and saves set those two first and then redraw, and setContent() swaps the widgets. The
 * coroutines check their guarded pointers after a wait, because the page or the user may be gone
 * by then.
 */
#include "vault/view/ViewSecret.h"

#include "controls/Alert.h"
#include "controls/AlertKind.h"
#include "controls/PageLoadingIndicator.h"
#include "ffi/api/types/Document.h"
#include "forms/EditExit.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/errors/ExceptionMessage.h"
#include "model/preferences/UserPreferences.h"
#include "model/user/DocumentEditor.h"
#include "model/user/DocumentSession.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "navigation/Location.h"
#include "navigation/PageStack.h"
#include "navigation/ParseLocation.h"
#include "navigation/ScreenFactories.h"
#include "secret_actions/SecretGate.h"
#include "vault/view/ViewSecretWithData.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

bool hasEditParameter(const QString &location) {
    try {
        // Only the presence of the parameter counts, not its value. A location that can't be
        // parsed means view mode.
        return Location::parse(location).queryValue(QStringLiteral("edit")).has_value();
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

// The members are initialised in the order they are declared: _location is filled before _editing
// and _contextLocation read it, and folder is copied into _pageFolder before it is moved into
// _summary. Changing the declaration order would break this.
ViewSecret::ViewSecret(User &user, QString location, Summary folder, QUuid secretId,
                       QWidget *parent)
    : QWidget(parent), _user(&user), _location(std::move(location)), _pageFolder(folder),
      _secretId(secretId), _editing(hasEditParameter(_location)),
      _contextLocation(listLocationOf(_location)), _summary(std::move(folder)),
      _layout(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("ViewSecret"));
    _layout->setContentsMargins(0, 0, 0, 0);
    auto *loading = new PageLoadingIndicator(this);
    loading->setObjectName(QStringLiteral("view-secret:loading"));
    setContent(loading);
    detached(open(), QStringLiteral("open a secret"));
}

ViewSecret::~ViewSecret() {
    // There is no session if the page goes before the gate is passed.
    if (_session)
        _session->close();
}

QCoro::Task<bool> ViewSecret::passGate() {
    QPointer<ViewSecret> self(this);
    QPointer<User> user = _user;
    // The list, a new secret or a save asked already.
    if (user->verifiedSecrets().consume(_secretId))
        co_return true;
    // Starts with the ids alone. This is what the check gets when verification is on for the whole
    // account, as the secret's own flag then makes no difference and the lookup is skipped.
    Document document;
    document.folderId = _pageFolder.id;
    document.secretId = _secretId;
    const bool accountWide = user->preferences().security().passwordVerification().enabled();
    if (!accountWide) {
        // The secret's own flag lives in the search index; reading it reveals
        // nothing of the secret.
        std::optional<Document> indexed;
        try {
            std::optional<Document> found =
                co_await user->documents().fetchOne(*user, _pageFolder.id, _secretId);
            indexed = std::move(found);
        } catch (...) {
            // A failed lookup doesn't stop the page: the check below then runs on the ids alone,
            // as it does when the index has no entry.
            indexed.reset();
        }
        if (!self || !user)
            co_return false;
        if (indexed)
            document = *indexed;
    }
    if (!requiresVerification(*user, document))
        co_return true;
    const bool passed = co_await passVerificationGate(this, user, document);
    if (passed && user)
        user->verifiedSecrets().consume(_secretId);
    co_return passed;
}

QCoro::Task<void> ViewSecret::open() {
    QPointer<ViewSecret> self(this);
    if (!_user)
        co_return;
    const bool passed = co_await passGate();
    if (!self || !_user)
        co_return;
    if (!passed) {
        // No session has been opened and nothing read at this point.
        AppContext::go(_contextLocation);
        co_return;
    }
    User &user = *_user;
    _session = user.editor().viewSession(&user, _summary, _secretId);
    // A second owner keeps the session alive through the load, even if the page is destroyed
    // meanwhile and drops its own pointer.
    std::shared_ptr<DocumentSession> session = _session;
    std::optional<SecretData> read;
    QString failure;
    try {
        std::optional<SecretData> loaded = co_await session->load();
        read = std::move(loaded);
    } catch (...) {
        failure = getExceptionMessage(std::current_exception());
    }
    if (!self || !_user)
        co_return;
    // Only the page's own session speaks for it.
    if (user.editor().session() == _session) {
        // The mode is set before the result is looked at, so a failed read gets its mode too.
        if (_editing)
            user.editor().setMode(EditMode{_summary, _secretId});
        else
            user.editor().setMode(ViewMode{_summary, _secretId});
    }
    // Empty after an exception, with its message in failure, and also when load() returns nothing,
    // in which case the message is empty.
    if (!read) {
        showFailed(failure);
        co_return;
    }
    user.documents().findAndSelectDocument(_contextLocation, _secretId);
    // Connected only after the load, so a change notified during it draws nothing; the first
    // drawing is the direct call below. From here on each change of the session redraws the page.
    connect(_session.get(), &Notifier::changed, this, &ViewSecret::showLoaded);
    showLoaded();
}

void ViewSecret::showFailed(const QString &detail) {
    // Reached only from open(), before any showLoaded(), so content() is still null in this state.
    _state = State::failed;
    // Inline in the detail area: the heading and the failure, nothing more.
    auto *error = new QWidget;
    error->setObjectName(QStringLiteral("view-secret:failed"));
    auto *column = new QVBoxLayout(error);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    auto *heading = new QLabel(AppContext::intlOf(this).readSecretError(), error);
    heading->setObjectName(QStringLiteral("view-secret:failed-title"));
    heading->setTextFormat(Qt::PlainText);
    QFont font = heading->font();
    // Scales the default size: a 10 point font becomes 13 points.
    font.setPointSizeF(font.pointSizeF() * 1.3);
    heading->setFont(font);
    column->addWidget(heading);
    column->addWidget(new Alert(detail, AlertKind::error, error));
    column->addStretch(1);
    setContent(error);
    emit stateChanged();
}

void ViewSecret::showLoaded() {
    // Without data the current content simply stays.
    if (!_user || !_session || !_session->data())
        return;
    ViewSecretWithData::Options options;
    options.folder = _summary;
    // The view gets its own copy of the session's data, so a redraw starts from what the session
    // holds and not from what was typed into an earlier form.
    options.secret = *_session->data();
    options.editing = _editing;
    // The callbacks hold the page by plain pointer; setContent() makes the view a child of the
    // page, which destroys it along with itself.
    options.onEdit = [this] { edit(); };
    options.onCancel = [this] { cancel(); };
    options.onSaved = [this](const Summary &folder, const SecretData &secret) {
        saved(folder, secret);
    };
    _view = new ViewSecretWithData(*_user, std::move(options));
    // Every road out of the edit asks through it; Escape leaves the edit
    // for the secret's view.
    if (_editing)
        new EditExit(_view, [this] { leaveEdit(); });
    // State and content are both in place before the signal, so a listener sees the new ones.
    _state = _editing ? State::editing : State::viewing;
    setContent(_view);
    emit stateChanged();
}

void ViewSecret::setContent(QWidget *content) {
    // Read before the old content is hidden, because hiding a widget takes the focus away from it.
    const QWidget *focus = QApplication::focusWidget();
    // The page itself holds the focus while it loads: nothing there takes it.
    const bool focusWasInside =
        focus && (focus == this || (_content && _content->isAncestorOf(focus)));
    // The old content may be running the callback that replaces it.
    if (_content) {
        // The old widget is only deleted once control is back in the event loop; hidden, it takes
        // no room in the layout until then.
        _content->hide();
        _content->deleteLater();
    }
    _content = content;
    content->setParent(this);
    _layout->addWidget(content);
    // Qt hides a widget when it gets a new parent, so it has to be shown explicitly.
    content->show();
    // The keyboard goes on in the secret's new content.
    if (focusWasInside)
        PageStack::focusContentWhenShown(content);
}

void ViewSecret::edit() {
    if (!_user || !_session || !_session->data())
        return;
    // Set before the redraw, which reads the flag to choose between form and view.
    _editing = true;
    showLoaded();
    _user->editor().setMode(EditMode{_summary, _secretId});
}

void ViewSecret::cancel() {
    if (!_user || !_session || !_session->data())
        return;
    // The redraw replaces the form with a view of the session's data, which drops unsaved input.
    _editing = false;
    showLoaded();
    _user->editor().setMode(ViewMode{_summary, _secretId});
}

void ViewSecret::leaveEdit() {
    // A late call, when the page has already left the edit, does nothing.
    if (_state != State::editing)
        return;
    cancel();
    // The edit's controls are gone: the secret's own take the focus.
    if (_content)
        PageStack::focusContent(_content);
}

void ViewSecret::saved(const Summary &folder, const SecretData &secret) {
    if (!_user || !_session)
        return;
    // Both members must be set before update() below: its notification runs showLoaded(), which
    // would otherwise draw the edit form again or use the old folder. _pageFolder keeps the folder
    // the page was opened with.
    _editing = false;
    _summary = folder;
    // The page shows the secret already: a pass left by the save is not
    // needed and must not open it elsewhere later.
    if (secret.id)
        _user->verifiedSecrets().consume(*secret.id);
    // Notifies, which draws the page anew.
    _session->update(secret);
    // A saved secret that carries no id keeps the page's own.
    _user->editor().setMode(ViewMode{folder, secret.id.value_or(_secretId)});
}

void ViewSecret::registerOn(ScreenFactories &factories) {
    factories.registerScreen(
        QStringLiteral("ViewSecret"),
        [](const ScreenContext &context, QWidget *parent) -> QWidget * {
            User *user = AppContext::user();
            const QUuid folderId(context.parameter(QStringLiteral("vaultId")).toLower());
            const QUuid secretId(context.parameter(QStringLiteral("secretId")).toLower());
            std::optional<Summary> folder;
            if (user) {
                for (const Summary &candidate : user->folders().list())
                    if (candidate.id == folderId)
                        folder = candidate;
            }
            // QUuid turns a malformed id into a null one, so a bad route ends here, as does a
            // missing user or a folder that isn't in the user's list. The blank widget has the
            // page's object name but starts no gate and no session.
            if (!user || !folder || secretId.isNull()) {
                auto *empty = new QWidget(parent);
                empty->setObjectName(QStringLiteral("ViewSecret"));
                return empty;
            }
            return new ViewSecret(*user, context.state.location(), *folder, secretId, parent);
        });
}
