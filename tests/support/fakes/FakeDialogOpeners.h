/*
 * Replaces the app's dialogs with coroutines that log the route name and return without showing
 * anything. The app-link and error-report dialogs take their answers from queues, while the
 * progress overlay runs the tasks it is given.
 */
#pragma once

#include "model/OrderedJson.h"
#include "model/ports/DialogOpeners.h"

#include <QList>
#include <QStringList>

#include <deque>

// Records which dialog opened with what, and answers from queues set by the
// test. The progress overlay runs its tasks like the real one.
class FakeDialogOpeners : public DialogOpeners {
public:
    QStringList opened; // route names in order
    QList<ProgressStep> steps;
    QList<QUrl> appLinks;
    // Used front first, one per dialog; when empty, the answer is false.
    std::deque<bool> appLinkAnswers;
    std::deque<std::optional<bool>> errorReportAnswers;
    QList<OrderedJson> errorReports;

    // Runs the tasks one after another. An empty list gives a successful run with no results.
    QCoro::Task<ProgressRun> openProgressOverlayDialog(std::vector<ProgressTask> tasks,
                                                       QString) override {
        opened.append(QStringLiteral("progress-overlay"));
        std::vector<std::any> results;
        std::exception_ptr failure;
        for (const ProgressTask &task : tasks) {
            try {
                // Each task gets the results of those before it. The step callback captures this,
                // so the fake must outlive the run.
                std::any result = co_await task(
                    [this](const ProgressStep &step) { steps.append(step); }, results);
                results.push_back(std::move(result));
            } catch (...) {
                // The first failure ends the run: if the second of three tasks throws, the third
                // never starts and the first one's result is dropped.
                failure = std::current_exception();
            }
            if (failure)
                co_return ProgressRun::ofError(failure);
        }
        co_return ProgressRun::ofValue(std::move(results));
    }

    QCoro::Task<bool> openAppLinkNavigateDialog(QUrl incoming) override {
        opened.append(QStringLiteral("app-link-navigate"));
        appLinks.append(incoming);
        co_return pop(appLinkAnswers, false);
    }

    QCoro::Task<void> openAccountLockedDialog() override {
        opened.append(QStringLiteral("account-locked"));
        co_return;
    }

    QCoro::Task<void> openFileMissingDialog(QString, QString) override {
        opened.append(QStringLiteral("file-missing"));
        co_return;
    }

    QCoro::Task<std::optional<bool>> openErrorReportDialog(bool, OrderedJson report) override {
        opened.append(QStringLiteral("error-report"));
        errorReports.append(report);
        co_return pop(errorReportAnswers, std::optional<bool>());
    }

    QCoro::Task<void> openReleaseNotesDialog(QUrl, QString) override {
        opened.append(QStringLiteral("release-notes"));
        co_return;
    }

private:
    // Returns the fallback on an empty queue, so unprimed dialogs do not block a test.
    template <typename T> static T pop(std::deque<T> &queue, T fallback) {
        if (queue.empty())
            return fallback;
        T value = queue.front();
        queue.pop_front();
        return value;
    }
};
