#pragma once

#include <QWidget>

class QFrame;

// The two-column list page: the list alone, or, with a detail, the list in a
// left column that takes a share of the window beside the docked drawer's room,
// with a 2-pixel border on its right, and the detail in the rest. The
// column width follows the window, so it is measured against window().
// Control keys: "split:list", "split:border", "split:detail".
class SplitListShellView : public QWidget {
    Q_OBJECT
public:
    // The room the docked drawer and its divider take from the window.
    static constexpr int drawerRoom = 306;
    static constexpr int borderWidth = 2;

    explicit SplitListShellView(QWidget *parent = nullptr);

    // Width of the list column for a window this wide (0 when no room).
    static int listColumnWidth(int windowWidth);

    // Takes the list over; the detail stays owned by the caller's tree but
    // is re-parented into the detail area. Null: no detail.
    void setContent(QWidget *list, QWidget *detail);
    // Hides the list so that the detail fills the page.
    void setListShown(bool shown);

    QWidget *listArea() const { return _listArea; }
    QWidget *detailArea() const { return _detailArea; }

    // Lays out again against the current window width.
    void relayout();

    // The list column follows the window and goes below the large width, so
    // only the detail holds the page wide.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *_listArea;
    QFrame *_border;
    QWidget *_detailArea;
    bool _listShown = true;
    bool _hasDetail = false;
};
