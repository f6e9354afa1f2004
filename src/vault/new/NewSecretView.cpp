#include "vault/new/NewSecretView.h"

#include "controls/AppToggleButton.h"
#include "controls/PagePadding.h"
#include "ffi/api/types/FolderFlags.h"
#include "icons/GlyphIcon.h"
#include "l10n/AppLocalizations.h"
#include "model/AppModel.h"
#include "model/Detached.h"
#include "model/NavigationHistory.h"
#include "model/SecretTypeConvert.h"
#include "model/ports/AppNavigator.h"
#include "model/user/DocumentEditor.h"
#include "model/user/DocumentSession.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "navigation/ParseLocation.h"
#include "navigation/ScreenFactories.h"
#include "secret_actions/OtpImport.h"
#include "secret_forms/SecretForm.h"
#include "vault/view/SecretFormOrError.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr char32_t importGlyph = 0xE157;

QString listLocationOf(const QString &location) {
    try {
        return parseLocation(location, true)->uri().toString();
    } catch (const std::exception &) {
        return QStringLiteral("/");
    }
}

QWidget *importButtonFace() {
    auto *face = new QWidget;
    auto *row = new QHBoxLayout(face);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(8);
    row->addWidget(new GlyphIcon(importGlyph, face));
    // A fixed text, the same in every language.
    auto *label = new QLabel(QStringLiteral("Import URL"), face);
    label->setTextFormat(Qt::PlainText);
    row->addWidget(label);
    row->addStretch(1);
    face->setAttribute(Qt::WA_TransparentForMouseEvents);
    return face;
}

} // namespace

NewSecretView::NewSecretView(User &user, QString location, Summary folder, SecretType type,
                             std::optional<Kind> contactType, QWidget *parent)
    : QWidget(parent), _user(&user), _location(std::move(location)), _summary(std::move(folder)),
      _type((_summary.flags & FolderFlags::Authenticator) ? SecretType::totp : type) {
    setObjectName(QStringLiteral("NewSecretView"));
    _session = user.editor().createSession(&user);
    // After the first frame: the page layout then hides its add button.
    QTimer::singleShot(0, this, [this] {
        if (_user && _user->editor().session() == _session)
            _user->editor().setMode(CreateMode{});
    });

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("secret:form-scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    // The page's inset on both sides, so that no cell or button meets the
    // list's divider or the window's edge.
    column->setContentsMargins(PagePadding::inset, PagePadding::inset, PagePadding::inset,
                               PagePadding::inset);
    column->setSpacing(16);

    // Without an authenticator folder there is nowhere to import into.
    const std::optional<Summary> authenticator = user.folders().authenticator();
    const bool offersImport =
        ((_summary.flags & FolderFlags::Authenticator) || _type == SecretType::totp) &&
        authenticator.has_value();
    if (offersImport) {
        QPointer<User> alive(&user);
        const QString pageLocation = _location;
        const Summary into = *authenticator;
        auto *toggle = new AppToggleButton(
            {importButtonFace()},
            [alive, pageLocation, into](int, bool) {
                if (alive)
                    detached(importOtpAuthUrl(*alive, pageLocation, into),
                             QStringLiteral("import an otpauth address"));
            },
            {false}, body);
        toggle->setObjectName(QStringLiteral("new-secret:import-url"));
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(toggle);
        row->addStretch(1);
        column->addLayout(row);
    }

    SecretForm::Options form;
    form.location = _location;
    form.folder = _summary;
    form.type = _type;
    form.contactType = contactType;
    form.readOnly = false;
    form.showActions = true;
    form.onCancel = [this] { cancel(); };
    form.submitLabel = AppContext::intlOf(parent).save();
    form.user = &user;
    QWidget *shown = buildSecretFormOrError(std::move(form), body);
    _form = qobject_cast<SecretForm *>(shown);
    column->addWidget(shown);
    column->addStretch(1);
    scroll->setWidget(body);
}

NewSecretView::~NewSecretView() {
    if (_session)
        _session->close();
}

void NewSecretView::cancel() {
    if (_user)
        _user->editor().setMode(std::nullopt);
    const QString fallback = listLocationOf(_location);
    if (AppNavigator *navigator = AppNavigator::attached())
        AppContext::model().history().back(*navigator, fallback);
    else
        AppContext::go(fallback);
}

void NewSecretView::registerOn(ScreenFactories &factories) {
    factories.registerScreen(
        QStringLiteral("NewSecretView"),
        [](const ScreenContext &context, QWidget *parent) -> QWidget * {
            User *user = AppContext::user();
            const std::optional<SecretType> type =
                maybeFromSecretTypeName(context.parameter(QStringLiteral("typeName")));
            std::optional<Summary> folder;
            if (user) {
                const QUuid folderId(context.parameter(QStringLiteral("vaultId")).toLower());
                for (const Summary &candidate : user->folders().list())
                    if (!folderId.isNull() && candidate.id == folderId)
                        folder = candidate;
                if (!folder) {
                    try {
                        folder = user->folders().findDefaultSummary();
                    } catch (const std::exception &) {
                        folder.reset();
                    }
                }
            }
            if (!user || !type || !folder) {
                auto *empty = new QWidget(parent);
                empty->setObjectName(QStringLiteral("NewSecretView"));
                return empty;
            }
            std::optional<Kind> kind;
            if (const std::optional<QString> contactType =
                    context.state.uri.queryValue(QStringLiteral("contactType"))) {
                if (*contactType == QStringLiteral("individual"))
                    kind = Kind::individual;
                else if (*contactType == QStringLiteral("org"))
                    kind = Kind::org;
                else if (*contactType == QStringLiteral("group"))
                    kind = Kind::group;
                else if (*contactType == QStringLiteral("location"))
                    kind = Kind::location;
            }
            return new NewSecretView(*user, context.state.location(), *folder, *type, kind, parent);
        });
}
