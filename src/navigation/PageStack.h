#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QStackedLayout;

// The pages of one navigator, bottom first; only the top page is seen, the
// pages under it keep their state. A page is known by its key: setting the
// pages again keeps every page whose key is still there and builds only the
// new ones. Pages that are no longer wanted are deleted on a later turn of
// the event loop, so that a control on a page may navigate away from it.
class PageStack : public QWidget {
    Q_OBJECT
public:
    struct Page {
        QString key;
        std::function<QWidget *(QWidget *parent)> build;
    };

    // The dynamic property that marks what surrounds a page's content (its
    // app bar, the drawer): a new page puts the keyboard focus on its
    // content, not there.
    static constexpr const char *chromeProperty = "pageChrome";

    explicit PageStack(QWidget *parent = nullptr);

    // Gives the focus to `wanted` (a control that asked for it while its
    // page was built, or had it when the page was last seen), else to the
    // first control of the page's content that Tab reaches, else to the page
    // itself, for Tab to go on from.
    static void focusContent(QWidget *page, QWidget *wanted = nullptr);
    // focusContent once `page` shows, for content that replaced the one
    // holding the focus: hiding that handed the focus on to whatever came
    // next in the window. For a PageStack, its top page at that time.
    static void focusContentWhenShown(QWidget *page);
    // Whether the keyboard waits for content that `holder` shows later (an
    // answer in place of a loading indicator): the focus stands in `old`,
    // the content that goes, or on the holder or a page around it that took
    // it because nothing inside could, or nowhere. Asked before `old` goes;
    // when true, focusContentWhenShown puts it on the new content.
    static bool waitsForContent(const QWidget *holder, const QWidget *old);
    // The control that has the keyboard focus; while no window of the
    // application is active (a file dialog has just gone and the window is
    // not active again yet), the one the window of `context` gives it back to.
    static QWidget *heldFocus(const QWidget *context);

    void setPages(const QList<Page> &pages);

    qsizetype count() const { return _keys.size(); }
    const QStringList &keys() const { return _keys; }
    QWidget *page(const QString &key) const;
    QWidget *top() const;

signals:
    // A page was built (not when one was kept).
    void pageBuilt(const QString &key, QWidget *page);

private:
    QStackedLayout *_layout;
    QStringList _keys;
    QList<QWidget *> _pages;
};
