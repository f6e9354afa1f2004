/*
 * Animates a list view's rows from a clock and two records: moves for rows coming or going, and
 * fades for background colours. The view's layout is left alone; offsets, growth and colours are
 * worked out from the elapsed time whenever they are asked for, while a timer repaints the
 * viewport and drops what has finished. A removal takes two calls in order: aboutToRemove while
 * the row is still laid out, then removed once it is gone.
 */
#include "vault/lists/ListRowTransitions.h"

#include <QAbstractItemModel>
#include <QEasingCurve>
#include <QListView>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int frameMilliseconds = 16;
// Colours remembered for rows no longer painted are let go past this many.
constexpr qsizetype rememberedColors = 4096;

QColor mix(const QColor &from, const QColor &to, qreal t) {
    const auto channel = [t](float a, float b) { return a + (b - a) * float(t); };
    // A transparent end keeps the other end's hue: only the alpha moves.
    const QColor a = from.alpha() == 0 ? QColor(to.red(), to.green(), to.blue(), 0) : from;
    const QColor b = to.alpha() == 0 ? QColor(from.red(), from.green(), from.blue(), 0) : to;
    return QColor::fromRgbF(channel(a.redF(), b.redF()), channel(a.greenF(), b.greenF()),
                            channel(a.blueF(), b.blueF()), channel(a.alphaF(), b.alphaF()));
}

} // namespace

ListRowTransitions::ListRowTransitions(QListView *view) : QObject(view), _view(view) {
    _clock.start();
    _frame.setInterval(frameMilliseconds);
    connect(&_frame, &QTimer::timeout, this, &ListRowTransitions::tick);
}

// Eased progress from 0 to 1, held at 1 after the end. At 75 of 300 ms, t is 0.25 and the cubic
// curve gives 4 × 0.25³ = 0.0625; at 150 ms both are 0.5.
qreal ListRowTransitions::progress(qint64 start, int duration) const {
    const qreal t = std::clamp(qreal(_clock.elapsed() - start) / duration, 0.0, 1.0);
    return QEasingCurve(QEasingCurve::InOutCubic).valueForProgress(t);
}

void ListRowTransitions::inserted(int row) {
    // Moves at or below the new row shift down even when that row is out of view, since their
    // numbers must keep matching the model.
    for (Move &move : _moves)
        if (move.row >= row)
            ++move.row;
    const QModelIndex index = _view->model()->index(row, 0);
    const QRect rect = _view->visualRect(index);
    if (!rect.isValid() || !rect.intersects(_view->viewport()->rect()))
        return;
    _moves.push_back(Move{row, true, _clock.elapsed(), rect.height(), {}, {}});
    ensureRunning();
}

void ListRowTransitions::aboutToRemove(int row) {
    const QModelIndex index = _view->model()->index(row, 0);
    const QRect rect = _view->visualRect(index);
    if (!rect.isValid() || !rect.intersects(_view->viewport()->rect()) ||
        !_view->viewport()->isVisible())
        return;
    Move move{row, false, _clock.elapsed(), rect.height(), rect, {}};
    // The picture has to be taken now, while the view can still paint the row. The timer is left
    // alone until removed() reports that the row went.
    move.picture = _view->viewport()->grab(rect);
    _moves.push_back(std::move(move));
}

void ListRowTransitions::removed(int row) {
    bool leaving = false;
    // After row 3 goes, a move at row 5 becomes 4. An insertion still growing at row 3 is dropped
    // with its row, while a leaving move at 3 stays, as it marks the gap.
    for (auto it = _moves.begin(); it != _moves.end();) {
        if (it->insert && it->row == row) {
            it = _moves.erase(it);
            continue;
        }
        if (!it->insert && it->row == row)
            leaving = true;
        else if (it->row > row)
            --it->row;
        ++it;
    }
    if (leaving)
        ensureRunning();
}

void ListRowTransitions::reset() {
    _moves.clear();
    _fades.clear();
    // With the colours forgotten, the next paint of a row takes its target at once instead of
    // fading.
    _colors.clear();
    _frame.stop();
}

// The layout already has its final form, so rows are drawn back towards where they were. At eased
// progress 0.25, a 40-pixel row inserted at 2 puts rows from 3 on 30 pixels higher; one removed
// from 2 puts rows from 2 on 30 pixels lower.
int ListRowTransitions::offsetOf(int row) const {
    if (_grid)
        return 0;
    qreal offset = 0;
    for (const Move &move : _moves) {
        const qreal left = 1.0 - progress(move.start, sizeMilliseconds);
        if (move.insert && row > move.row)
            offset -= left * move.height;
        else if (!move.insert && row >= move.row)
            offset += left * move.height;
    }
    return int(std::lround(offset));
}

qreal ListRowTransitions::growthOf(int row) const {
    for (const Move &move : _moves)
        if (move.insert && move.row == row)
            return progress(move.start, sizeMilliseconds);
    return 1.0;
}

void ListRowTransitions::paintLeaving(QPainter &painter) const {
    for (const Move &move : _moves) {
        if (move.insert || move.picture.isNull())
            continue;
        const qreal left = 1.0 - progress(move.start, sizeMilliseconds);
        // Saved for each picture, so that its opacity or clip doesn't reach the next one.
        painter.save();
        if (_grid) {
            painter.setOpacity(left);
            painter.drawPixmap(move.rect.topLeft(), move.picture);
        } else {
            // The rows above stay; the leaving one shrinks from the bottom.
            const int shown = int(std::lround(left * move.rect.height()));
            painter.setClipRect(QRect(move.rect.topLeft(), QSize(move.rect.width(), shown)));
            painter.drawPixmap(move.rect.topLeft(), move.picture);
        }
        painter.restore();
    }
}

QColor ListRowTransitions::background(const void *key, const QColor &target) const {
    const auto known = _colors.constFind(key);
    if (known == _colors.cend()) {
        // The colours are dropped only while nothing fades, so their number can pass the limit
        // during a fade.
        if (_colors.size() >= rememberedColors && _fades.isEmpty())
            _colors.clear();
        _colors.insert(key, target);
        return target;
    }
    auto fade = _fades.find(key);
    if (*known != target) {
        // From wherever the colour is now, a fade under way included.
        const QColor now = fade != _fades.end()
                               ? mix(fade->from, fade->to, progress(fade->start, colorMilliseconds))
                               : *known;
        // The colour shown now was worked out first, because these two assignments overwrite the
        // old colour and the old fade it came from.
        _colors[key] = target;
        _fades[key] = Fade{now, target, _clock.elapsed()};
        ensureRunning();
        return now;
    }
    if (fade == _fades.end())
        return target;
    const qreal t = progress(fade->start, colorMilliseconds);
    const QColor shown = mix(fade->from, fade->to, t);
    if (t >= 1.0)
        _fades.erase(fade);
    return shown;
}

bool ListRowTransitions::isRunning() const {
    return !_moves.empty() || !_fades.isEmpty();
}

void ListRowTransitions::ensureRunning() const {
    if (!_frame.isActive())
        _frame.start();
}

void ListRowTransitions::tick() {
    const qint64 now = _clock.elapsed();
    std::erase_if(_moves, [now](const Move &move) { return now - move.start >= sizeMilliseconds; });
    for (auto it = _fades.begin(); it != _fades.end();) {
        // A fade is kept until 216 ms, one frame past its end, unless a paint has already shown
        // its final colour and erased it.
        if (now - it->start >= colorMilliseconds + frameMilliseconds)
            it = _fades.erase(it);
        else
            ++it;
    }
    // The repaint is asked for even on the tick that drops the last record; otherwise the rows
    // would stay at their last moving position.
    _view->viewport()->update();
    if (!isRunning())
        _frame.stop();
}
