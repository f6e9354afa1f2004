#pragma once

#include "helpers/FileDialogs.h"

#include <deque>
#include <stdexcept>
#include <vector>

// File dialogs that answer from a queue, in order, without showing anything.
// Queue a list of paths (one path for the single-file dialogs) or a cancel;
// a dialog opened with nothing queued fails, so a test notices a dialog it
// did not expect.
class FakeFileDialogs : public FileDialogs {
public:
    enum class Kind { OpenFile, OpenFiles, SaveFile, ChooseDirectory };

    struct Request {
        Kind kind;
        QString title;
        QStringList nameFilters; // the open dialogs
        QString suggestedName;   // the save dialog
    };

    void answer(QString path) { _answers.push_back(QStringList{std::move(path)}); }
    void answerMany(QStringList paths) { _answers.push_back(std::move(paths)); }
    void answerCancel() { _answers.push_back(std::nullopt); }

    const std::vector<Request> &requests() const { return _requests; }
    bool allAnswered() const { return _answers.empty(); }

    QCoro::Task<std::optional<QString>> openFile(QWidget *, QString title,
                                                 QStringList nameFilters) override {
        co_return single(next({Kind::OpenFile, title, nameFilters, {}}));
    }
    QCoro::Task<QStringList> openFiles(QWidget *, QString title, QStringList nameFilters) override {
        co_return next({Kind::OpenFiles, title, nameFilters, {}}).value_or(QStringList());
    }
    QCoro::Task<std::optional<QString>> saveFile(QWidget *, QString title,
                                                 QString suggestedName) override {
        co_return single(next({Kind::SaveFile, title, {}, suggestedName}));
    }
    QCoro::Task<std::optional<QString>> chooseDirectory(QWidget *, QString title) override {
        co_return single(next({Kind::ChooseDirectory, title, {}, {}}));
    }

private:
    std::optional<QStringList> next(Request request) {
        _requests.push_back(std::move(request));
        if (_answers.empty())
            throw std::logic_error("a file dialog opened with no answer queued");
        std::optional<QStringList> answer = std::move(_answers.front());
        _answers.pop_front();
        return answer;
    }

    static std::optional<QString> single(const std::optional<QStringList> &answer) {
        if (!answer || answer->isEmpty())
            return std::nullopt;
        return answer->first();
    }

    std::deque<std::optional<QStringList>> _answers;
    std::vector<Request> _requests;
};
