#pragma once

#include <functional>

class AppLocalizations;
class QHBoxLayout;
class QObject;

// The end-aligned action row of a dialog that answers through its own
// cancel and submit: "dialog-cancel" and the default "dialog-submit" ("Ok"),
// 16 apart. Both run in `receiver`'s lifetime.
QHBoxLayout *cancelOkRow(const AppLocalizations &messages, QObject *receiver,
                         std::function<void()> cancel, std::function<void()> submit);
