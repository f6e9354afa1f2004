/*
 * Runs rounds of status requests and shows either the asking rows or a given result. While there
 * is no result, rebuild() makes a ServerCheck per server and startRound() sets them going; their
 * callbacks meet in answer(), which collects the results and calls the completion handler when the
 * count is full. setResult() with answers swaps the rows for displays, and without them prepares a
 * new round. _round separates current answers from late ones, so the rows of a round must be built
 * before it starts.
 */
#include "controls/ServerAvailabilityCheck.h"

#include "controls/BorderBox.h"
#include "controls/BoxTitle.h"
#include "controls/ControlCatalogue.h"
#include "controls/DividerBetweenExtension.h"
#include "controls/ServerCheck.h"
#include "controls/ServerCheckDisplay.h"
#include "l10n/AppLocalizations.h"
#include "model/UserScope.h"

#include <QPushButton>
#include <QVBoxLayout>

ServerAvailabilityCheck::ServerAvailabilityCheck(QList<Origin> servers, CompleteHandler onComplete,
                                                 std::function<void()> onRetry, User *user,
                                                 QWidget *parent)
    : QWidget(parent), _servers(std::move(servers)), _onComplete(std::move(onComplete)),
      _onRetry(std::move(onRetry)), _user(user) {
    const AppLocalizations &texts = controlCatalogue(parent);
    _retry = new QPushButton(texts.retry());
    _retry->setObjectName(QStringLiteral("server-check:retry"));
    _retry->setProperty("variant", QStringLiteral("text"));
    connect(_retry, &QPushButton::clicked, this, [this] {
        if (_result && _onRetry)
            _onRetry();
    });
    auto *title = new BoxTitle(texts.checkingServerAvailability(), {}, _retry, this);
    title->setObjectName(QStringLiteral("server-check:title"));

    auto *rows = new QWidget;
    _body = new QVBoxLayout(rows);
    _body->setContentsMargins(0, 0, 0, 0);
    _body->setSpacing(0);
    auto *box = new BorderBox(rows, {}, {}, {}, this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setAlignment(Qt::AlignTop);
    column->addWidget(title);
    column->addWidget(box);
    rebuild();
}

// Resolved at the start of each round, so without a given user it is the widget's place in the
// tree at that moment that counts.
User *ServerAvailabilityCheck::askingUser() const {
    return _user ? _user : UserScope::of(this);
}

void ServerAvailabilityCheck::setResult(std::optional<ServerStatusResult> result) {
    const bool wasAsking = isAsking();
    // Asking already: the rows keep their requests.
    if (!result && wasAsking)
        return;
    _result = std::move(result);
    // Lets startRound() through again; otherwise the new rows would not be asked.
    if (isAsking())
        _roundStarted = false;
    rebuild();
    // While hidden, the new round waits for showEvent().
    if (isAsking() && isVisible())
        startRound();
}

void ServerAvailabilityCheck::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Showing the control again in mid-round asks nothing twice, as _roundStarted is still set.
    if (isAsking())
        startRound();
}

void ServerAvailabilityCheck::rebuild() {
    _rows.clear();
    // This can run inside a row's own callback: the last answer calls _onComplete, and the owner
    // may call setResult() from there. deleteLater() keeps that row alive until its call has
    // returned.
    while (QLayoutItem *item = _body->takeAt(0)) {
        if (QWidget *old = item->widget())
            old->deleteLater();
        delete item;
    }
    // "Try again" is inert while the rows are asking.
    _retry->setEnabled(_result.has_value());

    QList<QWidget *> entries;
    if (_result) {
        for (const auto &[server, answer] : _result->results())
            entries << new ServerCheckDisplay(server, answer);
    } else {
        // startRound() raises _round only after the rows exist, so they carry the number it will
        // have: the first rows are built while _round is 0 and tagged 1.
        const quint64 round = _round + 1;
        for (const Origin &server : _servers) {
            auto *row = new ServerCheck(
                server,
                [this, round, server](const SyncStatus &status) {
                    answer(round, server, Result<SyncStatus>::ofValue(status));
                },
                [this, round, server](std::exception_ptr error) {
                    answer(round, server, Result<SyncStatus>::ofError(error));
                },
                this);
            row->setObjectName(QStringLiteral("server-check:") + server.url);
            _rows << row;
            entries << row;
        }
    }
    QList<QWidget *> insets;
    for (QWidget *entry : entries) {
        auto *inset = new QWidget;
        auto *insetLayout = new QVBoxLayout(inset);
        insetLayout->setContentsMargins(12, 12, 12, 12);
        // Adding the entry to this layout makes the inset its parent, so deleting the inset in a
        // later rebuild() deletes the entry too.
        insetLayout->addWidget(entry);
        insets << inset;
    }
    DividerBetweenExtension::withDividerBetween(_body, insets);
}

void ServerAvailabilityCheck::startRound() {
    if (_roundStarted)
        return;
    _roundStarted = true;
    // The number and the empty collection must be in place before a row is asked, since without a
    // user a row answers within checkServer() itself.
    ++_round;
    _collected = ServerStatusResult();
    User *user = askingUser();
    for (ServerCheck *row : _rows)
        row->checkServer(user);
}

void ServerAvailabilityCheck::answer(quint64 round, const Origin &server,
                                     Result<SyncStatus> result) {
    // Answers of an earlier round are dropped.
    if (round != _round)
        return;
    _collected.addItem(server, std::move(result));
    // addItem() replaces an equal server's answer, so this counts distinct servers and the list
    // must hold no duplicates: A, A, B would stop at 2, short of 3.
    if (_collected.size() == size_t(_servers.size()) && _onComplete)
        _onComplete(_collected);
}
