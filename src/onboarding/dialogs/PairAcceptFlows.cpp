#include "onboarding/dialogs/PairAcceptFlows.h"

#include "controls/ControlCatalogue.h"
#include "forms/FormKeys.h"
#include "forms/UrlForm.h"
#include "l10n/AppLocalizations.h"
#include "model/CoreCalls.h"
#include "onboarding/dialogs/PairAccept.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
QCoro::Task<std::optional<QString>> checkPairingLink(QString url) {
    if (CoreCalls::instance().validatePairUrl(url))
        co_return std::nullopt;
    co_return QStringLiteral("is invalid format");
}
} // namespace

PairAcceptFlow::PairAcceptFlow(const QString &note, QStringList schemes, Validator validator,
                               QWidget *parent)
    : QWidget(parent), _entry(new QWidget), _column(new QVBoxLayout(this)) {
    _column->setContentsMargins(0, 0, 0, 0);
    auto *entry = new QVBoxLayout(_entry);
    entry->setContentsMargins(0, 0, 0, 0);
    entry->setSpacing(16);
    auto *copy = new QLabel(note);
    copy->setTextFormat(Qt::PlainText);
    copy->setWordWrap(true);
    entry->addWidget(copy);

    FormWidgetState::Options o;
    o.formKey = &FormKeys::urlFormKey();
    o.key = &FormKeys::urlForm();
    o.autofocusField = QStringLiteral("url");
    UrlForm::UrlOptions u;
    u.label = controlCatalogue(parent).urlInput();
    u.schemes = std::move(schemes);
    u.urlValidator = std::move(validator);
    QPointer<PairAcceptFlow> self(this);
    _form = new UrlForm(std::move(o), std::move(u), std::nullopt,
                        [self](UrlFormState state) { return take(self, std::move(state.url)); });
    _form->setObjectName(QStringLiteral("urlForm"));
    entry->addWidget(_form);
    _column->addWidget(_entry);
}

QCoro::Task<std::optional<bool>> PairAcceptFlow::take(QPointer<PairAcceptFlow> self, QString url) {
    if (!self)
        co_return false;
    // A second submission of the same form (Enter, then the button) takes
    // nothing more.
    if (self->_taken)
        co_return true;
    self->_taken = url;
    self->_entry->hide();
    self->_accept = self->acceptFor(url);
    self->_column->addWidget(self->_accept);
    emit self->urlTaken();
    co_return true;
}

TextFlow::TextFlow(QWidget *parent)
    : PairAcceptFlow(controlCatalogue(parent).connectWithUrl(), {QStringLiteral("data:")},
                     &checkPairingLink, parent) {
    setObjectName(QStringLiteral("text-flow"));
}

PairAccept *TextFlow::acceptFor(const QString &url) {
    return new PairAccept(PairUrl_ShareUrl{url});
}

InvertedFlow::InvertedFlow(QWidget *parent)
    : PairAcceptFlow(controlCatalogue(parent).connectMobileWithUrl(),
                     {QStringLiteral("https:"), QStringLiteral("http:"), QStringLiteral("file:")},
                     {}, parent) {
    setObjectName(QStringLiteral("inverted-flow"));
}

PairAccept *InvertedFlow::acceptFor(const QString &url) {
    return new PairAccept(PairUrl_ServerOriginUrl{url});
}
