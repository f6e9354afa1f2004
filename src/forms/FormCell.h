#pragma once

#include "controls/PopupMenuCallback.h"
#include "forms/CellDecoration.h"

#include <QColor>
#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class FormCellDecoration;
class QVBoxLayout;
class FormKey;
class FormLabel;
class QGraphicsOpacityEffect;
class QPropertyAnimation;
class QPushButton;

// The one row in which every form value is shown: an optional label over a
// field, an optional trailing column, and a 2-pixel frame that joins the
// frames of the cells above and below. Read-only, it offers the value: a
// copy button fades in while the pointer is over the cell and a tap opens
// the cell's menu, also a tap on the value itself; a right click, the menu
// key or Shift+F10 on the value open the same menu, and Ctrl+C on the value,
// hidden or shown, copies it as the menu's "Copy value" does (only a part
// the person selected copies as the entry's own). The cell is the focus
// proxy of its field.
class FormCell : public QWidget {
    Q_OBJECT
public:
    // Builds the field; the cell gives its name, read-only flag and form key.
    using FieldBuilder = std::function<QWidget *(FormCell *cell)>;
    using TrailingBuilder = std::function<QWidget *(FormCell *cell, QWidget *field)>;

    static constexpr int copyFadeMilliseconds = 300;

    struct Options {
        QString name;
        FieldBuilder fieldBuilder;
        FormKey *formKey = nullptr;
        std::optional<QString> label;
        std::optional<QString> errorText;
        bool optional = false;
        bool readOnly = false;
        CellDecoration cellDecoration;
        QList<PopupMenuCallback> readOnlyPopupMenuItems;
        // Inside the frame; 12 on the left when absent.
        std::optional<QMargins> decorationPadding;
        // Around label and field; 8 above and below when absent.
        std::optional<QMargins> contentPadding;
        bool fixedPadding = false;
        TrailingBuilder trailingBuilder;
        std::function<void()> onTap;
        std::optional<QColor> color;
        bool skipTraversal = false;
        bool dimLabel = false;
        bool hideCopyButton = false;
        std::function<std::optional<QString>()> getValue;
        // Control key of the cell.
        QString key;
    };

    explicit FormCell(Options options, QWidget *parent = nullptr);
    ~FormCell() override;

    const QString &name() const { return _options.name; }
    bool isReadOnly() const { return _options.readOnly; }
    FormKey *formKey() const { return _options.formKey; }
    bool isFocused() const { return _focused; }
    bool isHovered() const { return _hovered; }

    void setErrorText(const std::optional<QString> &errorText);
    // The text the copy button copies, none when the value is not text.
    std::optional<QString> fieldValue() const;

    QWidget *field() const { return _field; }
    FormLabel *formLabel() const { return _label; }
    FormCellDecoration *decoration() const { return _decoration; }
    QWidget *trailing() const { return _trailing; }
    // Null when the cell offers none.
    QPushButton *copyButton();
    // The copy button's opacity now (it fades over 300 ms).
    qreal copyOpacity() const;
    // The label text with its optional suffix.
    QString labelText() const;

protected:
    // Runs the menu's "Copy value" entry; false when the menu has none.
    bool copyAsMenuDoes();

    bool eventFilter(QObject *watched, QEvent *event) override;
    // A read-only cell that is itself the Tab stop opens its menu on Space,
    // Enter and the menu key, where a tap would.
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // A value no wider than its text (a link) stands at the start edge, in
    // a right-to-left page too, as every other value does.
    void placeField();
    void focusChanged();
    void setHovered(bool hovered);
    void placeCopyButton();
    void copy();
    // Shown text of which the person selected a part, not the whole.
    static bool partSelected(const QWidget *widget);
    // Read-only: the text entries of the field take the pointer and the
    // keyboard, so their taps and menu requests are watched here.
    void watchValue();
    // Runs onTap and opens the read-only menu at `anchor` (global).
    void tapReadOnly(QRect anchor);

    Options _options;
    FormCellDecoration *_decoration;
    FormLabel *_label = nullptr;
    QWidget *_field = nullptr;
    QVBoxLayout *_column = nullptr;
    QWidget *_trailing = nullptr;
    QPushButton *_copy = nullptr;
    QGraphicsOpacityEffect *_copyOpacity = nullptr;
    QPropertyAnimation *_copyFade = nullptr;
    bool _offersCopy = false;
    bool _focused = false;
    bool _hovered = false;
    // Where the pointer went down on the value, to tell a tap from a selection.
    std::optional<QPoint> _valuePress;
};
