#include "engine/native/answer_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/platform/call_blocks.h"

using engine::AnswerThread;

namespace {
// Notes every answer it hears, with the thread it came on, into a shared log.
struct Log {
    std::mutex mutex;
    std::vector<int> answers;  // 100 = success, else the failure code
    std::vector<std::thread::id> threads;
    void note(int answer) {
        std::lock_guard lock(mutex);
        answers.push_back(answer);
        threads.push_back(std::this_thread::get_id());
    }
};

struct Noting : engine::NativeListener {
    Log* log;
    explicit Noting(Log& l) : log(&l) {}
    void SucceedCb() override { log->note(100); }
    void FailCb(int code) override { log->note(code); }
};
}  // namespace

TEST(AnswerThread, AnswersInTheOrderGivenOnItsOneThreadAfterEachDelay) {
    Log log;
    std::vector<std::thread::id> callers;
    {
        AnswerThread answers;
        const auto start = std::chrono::steady_clock::now();
        answers.answer(std::make_shared<Noting>(log), true, 0, 0.02);
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20))
            << "answer() returns once the answer, after its delay, is delivered";
        ASSERT_EQ(log.answers, std::vector<int>{100});

        // Posted from two threads while the first answer still sleeps: each caller waits for its own.
        const auto slow = answers.post(std::make_shared<Noting>(log), false, 1, 0.02);
        EXPECT_FALSE(answers.delivered(slow));
        std::thread other([&] { answers.answer(std::make_shared<Noting>(log), false, 2, 0); });
        answers.wait(slow);
        EXPECT_TRUE(answers.delivered(slow));
        other.join();
        // Left queued when the thread goes: still delivered, before the destructor returns.
        for (int code = 3; code < 40; ++code) answers.post(std::make_shared<Noting>(log), false, code, 0);
        callers.push_back(std::this_thread::get_id());
    }
    ASSERT_EQ(log.answers.size(), 40u);
    EXPECT_EQ(log.answers[1], 1) << "the slow answer came first: it was given first";
    EXPECT_EQ(log.answers[2], 2);
    for (int i = 3; i < 40; ++i) EXPECT_EQ(log.answers[static_cast<std::size_t>(i)], i);
    for (const auto& t : log.threads) {
        EXPECT_EQ(t, log.threads[0]) << "one thread answers everything";
        EXPECT_NE(t, callers[0]);
    }
}

// A listener that asks for another answer from inside its own: the thread answers it there and
// then, where waiting for itself would hang.
TEST(AnswerThread, AnAnswerAskedForFromItsOwnThreadComesAtOnce) {
    Log log;
    AnswerThread answers;
    struct AsksAgain : engine::NativeListener {
        AnswerThread* answers;
        Log* log;
        void SucceedCb() override {
            answers->answer(std::make_shared<Noting>(*log), false, 7, 0);
            log->note(100);
        }
        void FailCb(int) override {}
    };
    auto first = std::make_shared<AsksAgain>();
    first->answers = &answers;
    first->log = &log;
    answers.answer(first, true, 0, 0);
    EXPECT_EQ(log.answers, (std::vector<int>{7, 100}));
    EXPECT_EQ(log.threads[0], log.threads[1]);
}

// The listeners of a video are made in the call blocks on the requesting thread and let go of on
// the answering one.
TEST(AnswerThread, ListenersInTheCallBlocksAreGivenBackFromTheAnsweringThread) {
    Log log;
    const std::size_t before = engine::call_blocks::blocksInUse();
    {
        AnswerThread answers;
        std::vector<std::thread> requesters;
        for (int t = 0; t < 4; ++t)
            requesters.emplace_back([&] {
                for (int i = 0; i < 50; ++i)
                    answers.answer(engine::call_blocks::makeShared<Noting>(log), true, 0, 0);
            });
        // More listeners held at once than there are blocks: the rest come from the heap.
        std::vector<std::shared_ptr<Noting>> held;
        for (std::size_t i = 0; i < engine::call_blocks::kBlocks + 8; ++i)
            held.push_back(engine::call_blocks::makeShared<Noting>(log));
        for (auto& h : held) answers.post(std::move(h), false, 5, 0);
        for (auto& r : requesters) r.join();
    }
    EXPECT_EQ(log.answers.size(), 200u + engine::call_blocks::kBlocks + 8);
    EXPECT_EQ(engine::call_blocks::blocksInUse(), before) << "every block came back";
}
