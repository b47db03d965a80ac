// A small fixed set of threads that share out numbered jobs: the renderer draws the bands of
// its windows on them. The caller's thread works too, so a pool of one runs everything on
// the caller. Jobs of one run() must not write to the same memory; which thread runs which
// job is left to chance, so a job's result must not depend on it (only on its number).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace panelhost {

class DrawPool {
public:
    // `threads` drawing threads in all, the caller's one of them (at least 1). The others
    // start on the first run() that has more than one job.
    explicit DrawPool(int threads);
    ~DrawPool();
    DrawPool(const DrawPool&) = delete;
    DrawPool& operator=(const DrawPool&) = delete;

    int threads() const { return threads_; }

    // job(number, worker) for every number in [0, count), each once, on the pool's threads;
    // `worker` is the running thread's place in the pool (0 the caller's, below threads()),
    // for state of its own. Returns when all are done; the first exception a job threw is
    // thrown again here, after the others finished. One run() at a time.
    void run(std::size_t count, const std::function<void(std::size_t job, int worker)>& job);

private:
    void work(int worker);  // a pool thread's loop
    // Runs jobs of the current run while there are any left (the lock held on entry and
    // on return).
    void take_jobs(std::unique_lock<std::mutex>& lock, int worker);

    const int threads_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    // The run under way, all under mutex_. The caller waits for its jobs, not for the
    // threads: one that wakes late, the jobs all taken, finds nothing to do.
    const std::function<void(std::size_t, int)>* job_ = nullptr;
    std::size_t count_ = 0;
    std::size_t next_ = 0;  // the next job to hand out
    std::size_t done_ = 0;  // jobs finished
    std::exception_ptr failure_;
    bool stopping_ = false;
};

}  // namespace panelhost
