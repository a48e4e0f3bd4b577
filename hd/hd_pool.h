// The HD worker pool: runs one job at a time, a list of items (line
// numbers) and a function, on a fixed set of worker threads together with
// the calling thread, and returns when every item is done.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <pthread.h>
#include <sys/types.h>
#include <vector>

using HdPoolFunction = void (*)(uint32_t item);

struct HdPool {
    std::vector<pthread_t> threads;    // none until the first job
    pid_t owner = 0;                   // the process that started them
    std::mutex lock;                   // over the fields below
    std::condition_variable start;     // workers wait here for a job
    std::condition_variable done;      // the caller waits here for the workers
    uint32_t generation = 0;           // jobs started
    uint32_t pending = 0;              // workers not yet through the current job
    std::atomic<uint32_t> next{0};     // the next item to take
    uint32_t count = 0;
    const uint32_t* items = nullptr;
    HdPoolFunction function = nullptr;
    bool stopping = false;             // set once, when the program ends

    HdPool() = default;
    HdPool(const HdPool&) = delete;
    HdPool& operator=(const HdPool&) = delete;
    // Stops and joins the workers.
    ~HdPool();

    // Starts `workers` - 1 threads unless threads were started already.
    void start_threads(int workers);
    // Runs function(item) for every item exactly once, in no fixed order.
    void run(const uint32_t* items, uint32_t count, HdPoolFunction function);
};

// The worker count for a ZARN2_HD_THREADS value (null = unset) and a number
// of hardware threads: the value when set and not empty, else
// min(max(hardware - 1, 1), 8); at least 1.
int hd_thread_count_for(const char* setting, unsigned hardware_threads);
// The worker count of this run (the calling thread is one of them), worked
// out once.
int hd_thread_count();
// Tests only: sets the worker count the pipeline uses (threads the pool
// already started stay).
void hd_set_thread_count(int workers);
// Runs a job on the program's pool, starting its threads on first use.
void hd_pool_run(const uint32_t* items, uint32_t count, HdPoolFunction function);
