/*
 * Polls for the current one-time code and shows either the code with its countdown or an error
 * line. The constructor lays out hidden rows, asks once and starts the timer; each tick runs
 * loadState(), whose coroutine ends in show() or failed(). The flag _pending joins these steps: it
 * is set before a request goes out and cleared when its outcome is in, which lets the next tick
 * ask again.
 */
#include "forms/TotpCode.h"

#include "controls/ControlCatalogue.h"
#include "forms/CountdownTimer.h"
#include "l10n/AppLocalizations.h"
#include "model/CoreCalls.h"
#include "model/CoreLog.h"
#include "model/errors/ExceptionMessage.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

TotpCode::TotpCode(QString url, std::function<void(const TotpState &)> onChanged, Fetch fetch,
                   QWidget *parent)
    : QWidget(parent), _url(std::move(url)), _onChanged(std::move(onChanged)),
      _fetch(std::move(fetch)), _row(new QWidget), _code(new QLabel), _right(new QHBoxLayout),
      _error(new QLabel) {
    setObjectName(QStringLiteral("totp-code"));
    // An empty fetch means the core library; a caller can pass its own source of states instead.
    if (!_fetch)
        _fetch = [](const QString &u) { return CoreCalls::instance().totpState(u); };
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout(_row);
    row->setContentsMargins(0, 0, 0, 0);
    _code->setObjectName(QStringLiteral("totp-code-text"));
    _code->setTextFormat(Qt::PlainText);
    QFont big = font();
    big.setFamilies({QStringLiteral("Consolas"), QStringLiteral("monospace")});
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    _code->setFont(big);
    row->addWidget(_code);
    row->addStretch(1);
    const AppLocalizations &messages = controlCatalogue(parent);
    QFont small = font();
    small.setFamilies({QStringLiteral("Consolas"), QStringLiteral("monospace")});
    auto *expires = new QLabel(messages.expiresIn().toUpper());
    auto *seconds = new QLabel(messages.seconds().toUpper());
    for (QLabel *l : {expires, seconds}) {
        l->setFont(small);
        l->setTextFormat(Qt::PlainText);
    }
    _right->setSpacing(8);
    _right->addWidget(expires);
    _right->addWidget(seconds);
    row->addLayout(_right);
    // Hidden until the first answer, so no expiry text appears without a code beside it.
    _row->hide();
    column->addWidget(_row);
    _error->setObjectName(QStringLiteral("totp-error"));
    _error->setTextFormat(Qt::PlainText);
    _error->setWordWrap(true);
    QPalette p = _error->palette();
    p.setColor(QPalette::WindowText, QColor::fromRgba(0xFFBA1A1A));
    _error->setPalette(p);
    _error->hide();
    column->addWidget(_error);

    _timer.setInterval(tickMilliseconds);
    connect(&_timer, &QTimer::timeout, this, &TotpCode::loadState);
    // Asks at once instead of leaving the widget blank for the first second. It comes after the
    // layout is complete because a future that has already finished is answered without
    // suspending, so show() can run inside this call and needs both labels in _right.
    loadState();
    _timer.start();
}

TotpCode::~TotpCode() {
    _timer.stop();
}

void TotpCode::loadState() {
    // One request at a time: a slow answer holds the next tick back.
    if (_pending)
        return;
    _pending = true;
    // The widget can be destroyed during the wait, so the coroutine holds a guarded pointer and
    // checks it before touching a member.
    [](QPointer<TotpCode> self, QFuture<TotpState> reply) -> QCoro::Task<void> {
        std::optional<TotpState> answer;
        // The exception is kept for later so that success and failure share the same check for a
        // destroyed widget and the same reset of the flag.
        std::exception_ptr failure;
        try {
            TotpState state = co_await reply;
            answer = std::move(state);
        } catch (...) {
            failure = std::current_exception();
        }
        // Gone meanwhile: nothing to show and nobody to tell.
        if (!self)
            co_return;
        // Cleared on failure as well; otherwise a single error would make every later tick return
        // early and end the polling.
        self->_pending = false;
        if (answer)
            self->show(*answer);
        else
            self->failed(failure);
    }(this, _fetch(_url));
}

void TotpCode::show(const TotpState &state) {
    // Compares with the previous state, so this must come before _state is overwritten. Five
    // answers in a row with the same code build one countdown, and the sixth with another code
    // replaces it.
    const bool newCode = !_state || _state->code != state.code;
    _state = state;
    _error->hide();
    _code->setText(state.code);
    _row->show();
    if (newCode) {
        // A new code starts its own countdown from its own remaining time.
        if (_countdown) {
            _right->removeWidget(_countdown);
            delete _countdown;
        }
        _countdown = new CountdownTimer(int(state.expiresIn));
        // Position 1 lies between the two labels: the "expires in" label is at 0, and the
        // "seconds" label moves from 1 to 2. The old countdown must be out of the layout first for
        // this to hold.
        _right->insertWidget(1, _countdown);
    }
    if (_onChanged)
        _onChanged(state);
}

// Leaves _state, the code row and the timer alone, so a later tick asks again and the next success
// hides the error line through show().
void TotpCode::failed(std::exception_ptr error) {
    CoreLog::warn(QStringLiteral("one-time code failed"));
    _error->setText(getExceptionMessage(error));
    _error->show();
}
