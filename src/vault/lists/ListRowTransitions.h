#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QRect>
#include <QTimer>

#include <vector>

class QListView;
class QPainter;

// The movements of a list's rows on screen. A row inserted in view grows in
// over the standard insert time and the rows below it make way; a row
// removed in view shrinks away, drawn from its last picture, and the rows
// below close the gap; in a grid a tile fades in or out instead. A row's
// background moves to its new colour over 200 ms. Rows out of view change at
// once and cost nothing: the delegate asks only for the rows it paints.
class ListRowTransitions : public QObject {
    Q_OBJECT
public:
    static constexpr int sizeMilliseconds = 300;
    static constexpr int colorMilliseconds = 200;

    explicit ListRowTransitions(QListView *view);

    // The grid fades tiles in and out; a list moves its rows.
    void setGrid(bool grid) { _grid = grid; }

    // After the view took the row in.
    void inserted(int row);
    // Before the row goes: its picture, while it is on screen.
    void aboutToRemove(int row);
    // After the row went.
    void removed(int row);
    // The rows were set anew: nothing moves.
    void reset();

    // Where a row paints now, against its place in the layout.
    int offsetOf(int row) const;
    // The part of an inserted row that shows now (its opacity in a grid):
    // 1 for a row at rest.
    qreal growthOf(int row) const;
    // The pictures of the rows that are leaving, over the painted rows.
    void paintLeaving(QPainter &painter) const;

    // The colour to paint `target` for the row known by `key`: the colour it
    // had, moving towards `target` when that changed.
    QColor background(const void *key, const QColor &target) const;

    bool isRunning() const;
    // Rows in motion (inserted or leaving) now.
    int movingRows() const { return int(_moves.size()); }

private:
    struct Move {
        int row = 0;
        bool insert = true;
        qint64 start = 0;
        int height = 0;
        QRect rect; // where a leaving row was
        QPixmap picture;
    };
    struct Fade {
        QColor from;
        QColor to;
        qint64 start = 0;
    };

    qreal progress(qint64 start, int duration) const;
    void tick();
    void ensureRunning() const;

    QListView *_view;
    bool _grid = false;
    QElapsedTimer _clock;
    mutable QTimer _frame;
    std::vector<Move> _moves;
    mutable QHash<const void *, QColor> _colors;
    mutable QHash<const void *, Fade> _fades;
};
