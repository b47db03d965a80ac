#include "draw_pool.h"

#include <algorithm>
#include <utility>

namespace panelhost {

DrawPool::DrawPool(int threads) : threads_(std::max(threads, 1)) {}

DrawPool::~DrawPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
}

void DrawPool::run(std::size_t count, const std::function<void(std::size_t job, int worker)>& job) {
    if (count == 0) return;
    if (count == 1 || threads_ == 1) {
        for (std::size_t i = 0; i < count; ++i) job(i, 0);
        return;
    }
    std::unique_lock lock(mutex_);
    if (workers_.empty())
        for (int w = 1; w < threads_; ++w) workers_.emplace_back(&DrawPool::work, this, w);
    job_ = &job;
    count_ = count;
    next_ = done_ = 0;
    failure_ = nullptr;
    wake_.notify_all();
    take_jobs(lock, 0);
    finished_.wait(lock, [this] { return done_ == count_; });
    job_ = nullptr;
    count_ = next_ = done_ = 0;
    if (std::exception_ptr failure = std::exchange(failure_, nullptr)) std::rethrow_exception(failure);
}

void DrawPool::take_jobs(std::unique_lock<std::mutex>& lock, int worker) {
    while (next_ < count_) {
        const std::size_t number = next_++;
        const auto& job = *job_;  // lives until every job of the run is done
        lock.unlock();
        std::exception_ptr failure;
        try {
            job(number, worker);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        if (failure && !failure_) {
            failure_ = failure;
            done_ += count_ - next_;  // the rest is not started
            next_ = count_;
        }
        if (++done_ == count_) finished_.notify_one();
    }
}

void DrawPool::work(int worker) {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || next_ < count_; });
        if (stopping_) return;
        take_jobs(lock, worker);
    }
}

}  // namespace panelhost
