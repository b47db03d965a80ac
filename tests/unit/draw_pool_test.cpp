// The drawing threads: every job once, on a thread of the pool, and a job's failure
// reported to the caller after the others finished.
#if defined(KT7M_HAVE_CAIRO)
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "draw_pool.h"

namespace panelhost {
namespace {

TEST(DrawPool, RunsEveryJobOnceOnItsThreads) {
    for (const int threads : {1, 3}) {
        DrawPool pool(threads);
        EXPECT_EQ(pool.threads(), threads);
        for (const std::size_t count : {0u, 1u, 2u, 100u}) {  // the pool is used again and again
            std::vector<int> runs(count, 0), workers(count, -1);
            pool.run(count, [&](std::size_t job, int worker) {
                ++runs[job];  // jobs write only their own places
                workers[job] = worker;
            });
            for (std::size_t i = 0; i < count; ++i) {
                EXPECT_EQ(runs[i], 1) << threads << " threads, job " << i << " of " << count;
                EXPECT_GE(workers[i], 0);
                EXPECT_LT(workers[i], threads);
            }
        }
    }
    EXPECT_EQ(DrawPool(0).threads(), 1) << "never fewer than the caller's";
}

TEST(DrawPool, AJobsFailureReachesTheCaller) {
    DrawPool pool(3);
    std::vector<int> done(50, 0);
    EXPECT_THROW(pool.run(done.size(),
                          [&](std::size_t job, int) {
                              if (job == 7) throw std::runtime_error("job 7");
                              done[job] = 1;
                          }),
                 std::runtime_error);
    std::vector<int> again(10, 0);
    pool.run(again.size(), [&](std::size_t job, int) { again[job] = 1; });
    EXPECT_EQ(again, std::vector<int>(10, 1)) << "the pool still works";
}

}  // namespace
}  // namespace panelhost
#endif  // KT7M_HAVE_CAIRO
