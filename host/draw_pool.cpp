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
    next_ = 0;
    failure_ = nullptr;
    busy_ = threads_ - 1;
    ++generation_;
    lock.unlock();
    wake_.notify_all();
    take_jobs(0);
    lock.lock();
    finished_.wait(lock, [this] { return busy_ == 0; });
    job_ = nullptr;
    if (std::exception_ptr failure = std::exchange(failure_, nullptr)) std::rethrow_exception(failure);
}

void DrawPool::take_jobs(int worker) {
    std::unique_lock lock(mutex_);
    while (next_ < count_) {
        const std::size_t number = next_++;
        const auto& job = *job_;
        lock.unlock();
        try {
            job(number, worker);
        } catch (...) {
            lock.lock();
            if (!failure_) failure_ = std::current_exception();
            next_ = count_;  // the rest is not started
            continue;
        }
        lock.lock();
    }
}

void DrawPool::work(int worker) {
    std::size_t seen = 0;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_) return;
            seen = generation_;
        }
        take_jobs(worker);
        {
            std::lock_guard lock(mutex_);
            --busy_;
        }
        finished_.notify_one();
    }
}

}  // namespace panelhost
