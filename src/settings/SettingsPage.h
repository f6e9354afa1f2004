#pragma once

class QVBoxLayout;
class QWidget;

// The frame of a settings page: its content at the top, inside the page
// margin.
class SettingsPage {
public:
    // Lays `page` out as a settings page; the column its content goes in.
    // Shown, the page is entered at its chosen choice row, if it has one.
    static QVBoxLayout *column(QWidget *page);
    // Puts `next` in the column in place of `current`. The old content goes
    // later: its rows may be in the middle of their own tap. When the focus
    // was in the old content, it moves to the control of the same key in
    // the new one (else its first), and Tab goes through the new content
    // where it went through the old.
    static void replace(QVBoxLayout *column, QWidget *&current, QWidget *next);
};
