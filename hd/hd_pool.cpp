// The HD worker pool.  Items are handed out one at a time from an atomic
// counter, so fast and slow lines balance by themselves; every worker checks
// in once per job, even when the caller took every item, so the caller never
// returns while a worker could still read the finished job's fields.
#include "hd/hd_pool.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "runner/startup/crash.h"

namespace {

void take_items(HdPool& pool) {
    for (uint32_t i = pool.next.fetch_add(1); i < pool.count; i = pool.next.fetch_add(1))
        pool.function(pool.items[i]);
}

void* HdPool_Worker(void* data) {
    crash_install_thread();  // a fault on this thread is reported too
    HdPool& pool = *static_cast<HdPool*>(data);
    uint32_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(pool.lock);
            pool.start.wait(hold, [&] { return pool.generation != seen || pool.stopping; });
            if (pool.stopping) return nullptr;
            seen = pool.generation;
        }
        take_items(pool);
        std::lock_guard<std::mutex> hold(pool.lock);
        if (--pool.pending == 0) pool.done.notify_one();
    }
}

HdPool program_pool;
int thread_count = 0;  // 0: not yet worked out

}  // namespace

HdPool::~HdPool() {
    // A forked child holds the record of threads that live only in its parent.
    if (threads.empty() || owner != getpid()) return;
    {
        std::lock_guard<std::mutex> hold(lock);
        stopping = true;
    }
    start.notify_all();
    for (pthread_t t : threads) pthread_join(t, nullptr);
    threads.clear();
}

void HdPool::start_threads(int workers) {
    if (!threads.empty()) return;
    owner = getpid();
    // A thread that cannot be started leaves its share to the others and the
    // caller, which takes items too.
    for (int i = 1; i < workers; ++i) {
        pthread_t t;
        if (pthread_create(&t, nullptr, HdPool_Worker, this) == 0) threads.push_back(t);
    }
}

void HdPool::run(const uint32_t* job_items, uint32_t job_count, HdPoolFunction job_function) {
    {
        std::lock_guard<std::mutex> hold(lock);
        items = job_items;
        count = job_count;
        function = job_function;
        next.store(0);
        pending = static_cast<uint32_t>(threads.size());
        ++generation;
    }
    start.notify_all();
    take_items(*this);
    std::unique_lock<std::mutex> hold(lock);
    done.wait(hold, [&] { return pending == 0; });
}

int hd_thread_count_for(const char* setting, unsigned hardware_threads) {
    long n;
    if (setting && *setting) n = std::strtol(setting, nullptr, 10);
    else n = std::min(std::max(long(hardware_threads) - 1, 1L), 8L);
    return n < 1 ? 1 : int(std::min(n, 1024L));
}

int hd_thread_count() {
    if (thread_count == 0)
        thread_count = hd_thread_count_for(std::getenv("ZARN2_HD_THREADS"), std::thread::hardware_concurrency());
    return thread_count;
}

void hd_set_thread_count(int workers) { thread_count = std::max(workers, 1); }

void hd_pool_run(const uint32_t* items, uint32_t count, HdPoolFunction function) {
    program_pool.start_threads(hd_thread_count());
    program_pool.run(items, count, function);
}
