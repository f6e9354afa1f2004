#pragma once

#include <QString>

#include <functional>
#include <optional>

class AppLocalizations;
class QHBoxLayout;
class QObject;

// The end-aligned action row of a dialog that answers through its own
// cancel and submit: "dialog-cancel" and the default "dialog-submit"
// (labelled submitLabel, "Ok" when none; the cancel button cancelLabel,
// "Cancel" when none), 16 apart. Both run in `receiver`'s lifetime.
QHBoxLayout *cancelOkRow(const AppLocalizations &messages, QObject *receiver,
                         std::function<void()> cancel, std::function<void()> submit,
                         std::optional<QString> submitLabel = std::nullopt,
                         std::optional<QString> cancelLabel = std::nullopt);
