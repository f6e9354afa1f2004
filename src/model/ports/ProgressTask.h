#pragma once

#include "model/Result.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <any>
#include <functional>
#include <optional>
#include <vector>

// One step report of a long task shown in the progress overlay.
struct ProgressStep {
    QString text;
    std::optional<double> amount; // total, when known
    std::optional<double> value;  // progress fraction, when known
};

using ProgressCallback = std::function<void(const ProgressStep &)>;

// One task of a progress-overlay run: given the step callback and the
// results of the tasks before it, answers its own result.
using ProgressTask = std::function<QCoro::Task<std::any>(
    const ProgressCallback &step, const std::vector<std::any> &resultsSoFar)>;

// The outcome of a run: every task's result in order, or the first failure.
using ProgressRun = Result<std::vector<std::any>>;
