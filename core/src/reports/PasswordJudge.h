#pragma once

#include "reports/PasswordArena.h"

#include <QByteArrayView>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace tvmcore {

class BreachSource;
class WorkerPool;

// Judges passwords: a strength score from 0 to 4 with the person's own
// words as user inputs, and whether a breach list holds it.
class PasswordJudge {
public:
    struct Question {
        PasswordArena::Slot password{};
        QStringList userInputs{};
    };
    struct Judgement {
        uint8_t score = 0;
        bool breached = false;
    };

    static Judgement judge(QByteArrayView password, const QStringList &userInputs,
                           const BreachSource &breaches);

    // Every question, answered in order. The work is shared between this
    // thread and the pool's, which help as they come free, so a busy pool
    // slows the report down but never stalls it. Throws the first failure
    // of the breach check (CoreAlgorithmError).
    static std::vector<Judgement> judgeAll(WorkerPool &pool, const PasswordArena &arena,
                                           const std::vector<Question> &questions,
                                           const BreachSource &breaches);
};

} // namespace tvmcore
