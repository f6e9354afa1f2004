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

    explicit PageStack(QWidget *parent = nullptr);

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
