#pragma once

#include "navigation/ScreenContext.h"

#include <QWidget>

class KeyedSlot;
class PageStack;

// The page of a shell: it holds the navigator of the active branch, and only
// that one; a branch's navigator is built anew each time its branch becomes
// active. Screens that frame a branch (drawer, list beside its detail)
// derive from it and place branchArea() where the branch goes.
class ShellView : public QWidget {
    Q_OBJECT
public:
    explicit ShellView(QWidget *parent = nullptr);

    // The navigator of the branch, built when the branch is not the active one.
    PageStack *branchNavigator(const QString &branchKey);
    PageStack *activeNavigator() const;

    // Called after every navigation that shows the shell, before its branch
    // navigator is filled.
    virtual void update(const ScreenContext &shell, const ScreenContext &branch);

protected:
    KeyedSlot *branchArea() const { return _branch; }

private:
    KeyedSlot *_branch;
};
