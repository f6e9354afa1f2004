#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <any>
#include <functional>

// One layer above the pages of the root navigator: the dialogs, the modal
// drawer or the messenger (banners and toasts). A layer is hidden while it
// holds nothing. A modal layer dims what lies below and takes every press;
// a layer that is not modal lets presses outside its entries through. On a
// modal layer every entry dims what lies below it, a dialog opened over
// another dialog included.
class OverlayLayer : public QWidget {
    Q_OBJECT
public:
    // Where an entry stands in the layer.
    enum class Placement { center, start, fill, own };
    using Closed = std::function<void(const std::any &result)>;
    // The dimming of a modal layer.
    static constexpr QRgb scrimColor = 0x80000000;

    OverlayLayer(bool modal, Placement placement, QWidget *parent = nullptr);

    // Shows the entry on top; closed runs with the result when it is popped.
    void push(QWidget *entry, Closed closed = {});
    // Closes the top entry with the result; false when there is none.
    bool pop(const std::any &result = {});
    // Closes every entry, the top first.
    void popAll();
    // Takes one entry away wherever it stands, without a result; false when
    // the layer does not hold it.
    bool remove(QWidget *entry);
    bool holds(const QWidget *entry) const;

    qsizetype count() const { return _entries.size(); }
    QWidget *top() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry {
        QWidget *widget;
        Closed closed;
        // Between this entry and the ones below; none for the first, which
        // the layer's own fill dims.
        QPointer<QWidget> scrim;
    };
    void place(QWidget *entry);
    void retire(Entry &entry);
    void refresh();

    bool _modal;
    Placement _placement;
    QList<Entry> _entries;
};
