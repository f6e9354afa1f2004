#pragma once

#include "navigation/ShellView.h"

#include <QPointer>
#include <QUuid>

#include <optional>

class KeyedSlot;
class ScreenFactories;
class SplitListShellView;

// The page of a list branch (all secrets, favorites, search, a folder, a
// type, a tag): the list, and beside it or instead of it the branch's
// navigator with a viewed or new secret, in the dashboard with the add
// button. A location naming a folder, type or tag the account lacks shows
// the matching not-found page.
// Control keys: "list:page" (the dashboard), "list:title", "list:content".
class SecretListShell : public ShellView {
    Q_OBJECT
public:
    // The window width from which the list stays beside a secret.
    static constexpr int largeFrom = 1200;

    SecretListShell(const ScreenFactories &factories, QWidget *parent = nullptr);

    void update(const ScreenContext &shell, const ScreenContext &branch) override;

    // Leaving a viewed or new secret: no selection in any list, the editor
    // out of every mode, no history to go back to, then the list.
    static void back();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showNotFound(const QString &title, const QString &detail);
    // Shows or hides the list beside the detail; `focus` is what had the
    // focus before the page changed.
    void placeDetail(QWidget *focus);

    const ScreenFactories &_factories;
    // The dashboard around the two columns: built anew when its app bar,
    // back button or add rule changes, keeping the columns.
    KeyedSlot *_page;
    KeyedSlot *_list;
    KeyedSlot *_error;
    SplitListShellView *_split;
    bool _detail = false;
    // Whether the page last placed showed a secret or a new one.
    bool _detailPlaced = false;
    // What had the focus in the list when a secret filled the page: the
    // keyboard goes on from there when the list comes back.
    QPointer<QWidget> _listFocus;
};
