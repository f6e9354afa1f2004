#pragma once

#include "ffi/api/types/TotpState.h"

#include <QFuture>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class CountdownTimer;
class QHBoxLayout;
class QLabel;

// The current one-time code of an otpauth address, asked of the core library
// once a second, with a countdown to the next code. At most one request is
// out at a time (a tick while one is pending is skipped), so answers can never
// arrive out of order. A failure keeps the last code and shows a line.
class TotpCode : public QWidget {
    Q_OBJECT
public:
    using Fetch = std::function<QFuture<TotpState>(const QString &url)>;
    static constexpr int tickMilliseconds = 1000;

    TotpCode(QString url, std::function<void(const TotpState &)> onChanged, Fetch fetch = {},
             QWidget *parent = nullptr);
    ~TotpCode() override;

    const std::optional<TotpState> &state() const { return _state; }
    bool isPending() const { return _pending; }
    CountdownTimer *countdown() const { return _countdown; }
    QLabel *errorLine() const { return _error; }
    QLabel *codeLabel() const { return _code; }

    // One tick: asks for the state unless a request is still out.
    void loadState();

private:
    void show(const TotpState &state);
    void failed(std::exception_ptr error);

    QString _url;
    std::function<void(const TotpState &)> _onChanged;
    Fetch _fetch;
    QTimer _timer;
    bool _pending = false;
    std::optional<TotpState> _state;
    QWidget *_row;
    QLabel *_code;
    QHBoxLayout *_right;
    CountdownTimer *_countdown = nullptr;
    QLabel *_error;
};
