/*
 * Fetches the security report once and turns it into one of four views: loading, error, nothing to
 * list, or the list. The constructor draws the loading state and starts load, which stores either
 * the rows or the failure and then calls redraw. From then on show-all, a re-checked row and a
 * change of folders each alter or reread the state and go through redraw, which picks the view
 * afresh. The full rows stay in the loader, and the list gets only a filtered copy.
 */
#include "settings/security/SecurityReportLoader.h"

#include "controls/Alert.h"
#include "controls/AsyncSnapshotError.h"
#include "controls/LoadingIndicator.h"
#include "controls/PagePadding.h"
#include "ffi/api/user/AccountUser.h"
#include "icons/GlyphIcon.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/preferences/PasswordCheck.h"
#include "model/preferences/SecurityPreferences.h"
#include "model/preferences/UserPreferences.h"
#include "model/user/User.h"
#include "model/user/UserFolders.h"
#include "navigation/AppContext.h"

#include <QCoro/QCoroFuture>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr char32_t allClearGlyph = 0xE86C;
constexpr QRgb allClearColor = 0xFF3ACC24;

// Folder, secret and field together identify a row. Score and breach state stay out, because they
// may differ between a row and its re-checked successor.
bool sameRow(const SecReportRow &a, const SecReportRow &b) {
    return a.document.folderId == b.document.folderId &&
           a.document.secretId == b.document.secretId && a.fieldId == b.fieldId;
}
} // namespace

SecurityReportLoader::SecurityReportLoader(User &user, bool showAll,
                                           SecurityReportList::OnAction onAction, QWidget *parent)
    : QWidget(parent), _user(&user), _showAll(showAll), _layout(new QVBoxLayout(this)),
      _list(new SecurityReportList(std::move(onAction), this)) {
    setObjectName(QStringLiteral("SecurityReportLoader"));
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->addWidget(_list, 1);
    _list->hide();
    // The list takes folder names and enabled actions from the folders it was last given, so a
    // change there needs a redraw even when the rows are the same.
    connect(&user.folders(), &Notifier::changed, this, &SecurityReportLoader::redraw);
    redraw();
    detached(this, load(this, _user), QStringLiteral("build security report"));
}

bool SecurityReportLoader::listed(const SecReportRow &row, bool showAll) {
    // A score of 2 is listed and a 3 is not, unless the password of that 3 is breached.
    return showAll || row.score <= 2 || row.breached;
}

std::vector<SecReportRow> SecurityReportLoader::filter(const std::vector<SecReportRow> &rows,
                                                       bool showAll) {
    std::vector<SecReportRow> shown;
    shown.reserve(rows.size());
    for (const SecReportRow &row : rows)
        if (listed(row, showAll))
            shown.push_back(row);
    return shown;
}

// Static, with weak pointers passed by value: the page or the user may be destroyed while the
// report is being built, and the pointers kept in the coroutine then read as null.
QCoro::Task<void> SecurityReportLoader::load(QPointer<SecurityReportLoader> self,
                                             QPointer<User> user) {
    if (!self || !user)
        co_return;
    // The core library reads the same preferences for its lookups: off, or
    // no service at all, means that it looked nothing up.
    const PasswordCheck &check = user->preferences().security().passwordCheck();
    // Settled before the wait, so it describes the preferences at the time of the request. An
    // address of blanks only counts as no service.
    self->_breachCheck = !check.enabled()                ? BreachCheck::off
                         : check.server().trimmed().isEmpty() ? BreachCheck::noService
                                                               : BreachCheck::ran;
    // Carried out of the catch block so that success and failure both pass the check on self
    // before any member is touched.
    std::exception_ptr failure;
    SecurityReportResult report;
    try {
        QFuture<SecurityReportResult> building = user->account().buildSecurityReport();
        report = co_await building;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        self->_failure = failure;
    } else {
        // A source that could not be asked leaves the strength judged: the
        // rows are listed with the reason beside them.
        if (report.breachCheckFailure) {
            // Replaces the state derived from the preferences above. It is set before the rows are
            // stored and drawn, because the notice takes its text from it.
            self->_breachCheck = BreachCheck::failed;
            self->_breachFailure = *report.breachCheckFailure;
        }
        self->_rows = std::move(report.rows);
    }
    self->redraw();
    // Sent after the redraw and for a failure too, so a listener finds the final view in place.
    // Nothing is sent when the loader is gone.
    emit self->settled();
}

void SecurityReportLoader::setShowAll(bool showAll) {
    if (_showAll == showAll)
        return;
    _showAll = showAll;
    redraw();
}

// The new row takes the old one's position, so the order of the report holds. With show-all off, a
// row that goes from score 1 to 4 without a breach stays in the kept rows but leaves the list, as
// redraw filters again.
void SecurityReportLoader::invalidateRow(const SecReportRow &row) {
    if (!_rows)
        return;
    for (size_t i = 0; i < _rows->size(); ++i) {
        if (sameRow((*_rows)[i], row)) {
            std::vector<SecReportRow> copy = *_rows;
            copy[i] = row;
            _rows = std::move(copy);
            redraw();
            return;
        }
    }
}

// Swaps the view shown in place of the list; null just removes it. The old one is hidden at once
// because its deletion waits for the event loop, and the two would otherwise share the space until
// then.
void SecurityReportLoader::replaceOther(QWidget *widget) {
    if (_other) {
        _other->hide();
        _other->deleteLater();
    }
    _other = widget;
    if (_other)
        _layout->addWidget(_other, 1);
}

void SecurityReportLoader::showBreachCheck() {
    // No notice while the report is being built or after it failed: there are no judged rows yet
    // that it could qualify.
    const bool shown = _rows && !_failure && _breachCheck != BreachCheck::ran;
    if (!shown) {
        if (_breachNotice)
            _breachNotice->hide();
        return;
    }
    // Built once and afterwards only shown or hidden. Its text stays right because the breach
    // state no longer changes once the rows are there.
    if (!_breachNotice) {
        const AppLocalizations &texts = AppContext::intlOf(this);
        const QString why =
            _breachCheck == BreachCheck::off ? texts.securityReportBreachCheckOff()
            : _breachCheck == BreachCheck::noService
                ? texts.securityReportBreachCheckNoService()
                : texts.securityReportBreachCheckFailed(_breachFailure);
        auto *alert = new Alert(why, AlertKind::warn);
        alert->setObjectName(QStringLiteral("security-report:breach-check"));
        _breachNotice = new PagePadding(alert);
        // Made after the list but inserted at the top, so it stands above whichever view follows.
        _layout->insertWidget(0, _breachNotice);
    }
    _breachNotice->show();
}

void SecurityReportLoader::redraw() {
    const AppLocalizations &texts = AppContext::intlOf(this);
    showBreachCheck();
    // Failure is tested before missing rows. A failed load leaves the rows unset, so the other
    // order would show the loading indicator for good.
    if (_failure) {
        _list->hide();
        auto *error = new AsyncSnapshotError(_failure, texts.securityReportLoadError());
        error->setObjectName(QStringLiteral("security-report:error"));
        auto *box = new QWidget;
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new PagePadding(error));
        column->addStretch(1);
        replaceOther(box);
        return;
    }
    if (!_rows) {
        _list->hide();
        auto *loading = new LoadingIndicator(texts.generatingSecurityReport());
        loading->setObjectName(QStringLiteral("security-report:loading"));
        auto *box = new QWidget;
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new PagePadding(loading));
        column->addStretch(1);
        replaceOther(box);
        return;
    }
    // Filtering copies, so the kept rows stay whole and show-all can be turned on without a new
    // report.
    std::vector<SecReportRow> shown = filter(*_rows, _showAll);
    if (shown.empty()) {
        _list->hide();
        // The hidden list is emptied too, so that its model and its actions button keep nothing of
        // the rows shown before.
        _list->setRows({}, {});
        replaceOther(noProblems());
        return;
    }
    replaceOther(nullptr);
    // Folders are read anew at each redraw. If the user is gone the list gets none, which disables
    // the actions of every row.
    _list->setRows(std::move(shown), _user ? _user->folders().list() : QList<Summary>());
    _list->show();
}

QWidget *SecurityReportLoader::noProblems() {
    const AppLocalizations &texts = AppContext::intlOf(this);
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("security-report:no-problems"));
    box->setMinimumWidth(260);
    box->setMaximumWidth(320);
    auto *column = new QVBoxLayout(box);
    column->setSpacing(8);
    auto *heading = new QHBoxLayout;
    heading->setSpacing(8);
    auto *check = new GlyphIcon(allClearGlyph);
    check->setColor(QColor::fromRgba(allClearColor));
    // Without the breach lookup only the strength was judged: nothing says
    // that every check passed.
    const bool checked = _breachCheck == BreachCheck::ran;
    auto *title =
        new QLabel(checked ? texts.noProblems() : texts.securityReportNoWeakPasswords());
    title->setTextFormat(Qt::PlainText);
    QFont font = title->font();
    font.setPixelSize(18);
    title->setFont(font);
    heading->addStretch(1);
    heading->addWidget(check);
    heading->addWidget(title);
    heading->addStretch(1);
    auto *text = new QLabel(texts.noProblemsText());
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignHCenter);
    column->addLayout(heading);
    column->addWidget(text);
    // Comes after the label has joined the column: showing a label without a parent would open it
    // as a window of its own.
    text->setVisible(checked);

    auto *centred = new QWidget;
    auto *across = new QHBoxLayout(centred);
    across->addStretch(1);
    across->addWidget(box);
    across->addStretch(1);
    auto *outer = new QWidget;
    auto *down = new QVBoxLayout(outer);
    down->addStretch(1);
    down->addWidget(centred);
    // Spare height is split one to two, which puts the message above the middle: of 300 spare
    // pixels, 100 go above and 200 below.
    down->addStretch(2);
    return outer;
}
