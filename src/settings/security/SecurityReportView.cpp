/*
 * Joins the header's controls to the loader and holds the show-all choice that both start from.
 * The header reports a toggle or an export format, the loader's list reports a row action, and the
 * callbacks made here pass each on. Destroying the page starts the request to drop the report.
 */
#include "settings/security/SecurityReportView.h"

#include "ffi/api/user/AccountUser.h"
#include "model/Detached.h"
#include "model/user/User.h"
#include "secret_actions/ActionSupport.h"
#include "settings/security/SecurityReportActions.h"
#include "settings/security/SecurityReportExport.h"
#include "settings/security/SecurityReportHeader.h"
#include "settings/security/SecurityReportLoader.h"

#include <QCoro/QCoroFuture>
#include <QVBoxLayout>

namespace {
// Takes the user and nothing of the page, so it can finish after the page is destroyed.
QCoro::Task<void> disposeReport(QPointer<User> user) {
    if (!user)
        co_return;
    QFuture<void> disposing = user->account().disposeSecurityReport();
    co_await disposing;
}
} // namespace

SecurityReportView::SecurityReportView(User &user, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SecurityReportView"));
    // The callbacks hold weak pointers, so one that runs after the page is gone does nothing.
    QPointer<SecurityReportView> self(this);
    QPointer<User> signedIn(&user);
    _header = new SecurityReportHeader(
        _showAll, [self](bool value) { if (self) self->setShowAll(value); },
        [self, signedIn](SecurityReportFormat format) {
            if (!self)
                return;
            // Show-all is read when the format is chosen, so the export follows the current toggle
            // and not its value at construction.
            detached(self.data(),
                     exportSecurityReport(self.data(), signedIn, secret_actions::fileDialogs(),
                                          format, self->_showAll),
                     QStringLiteral("export security report"));
        },
        this);
    _loader = new SecurityReportLoader(
        user, _showAll,
        [self, signedIn](ReportAction action, const SecReportRow &row, const Summary &folder) {
            if (!self)
                return;
            detached(self.data(),
                     runReportAction(self->_loader, signedIn, action, row, folder),
                     QStringLiteral("security report action"));
        },
        this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_header);
    column->addWidget(_loader, 1);
    // Taken at once, not after the first frame: the loader has asked for
    // the report already, and a page dropped before it showed must still
    // let the core library drop it.
    _user = signedIn;
}

SecurityReportView::~SecurityReportView() {
    // A user that is already gone leaves nothing to ask, so no request is made.
    if (_user)
        inBackground(disposeReport(_user), QStringLiteral("dispose security report"));
}

void SecurityReportView::setShowAll(bool showAll) {
    // Kept here as well as in the loader, because the export callback reads this copy.
    _showAll = showAll;
    _loader->setShowAll(showAll);
}
