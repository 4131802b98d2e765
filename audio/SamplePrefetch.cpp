#include "audio/SamplePrefetch.h"

#include "audio/OggDecoder.h"

#include <exception>
#include <future>
#include <list>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace port {
namespace {

using Decoded = std::unique_ptr<FSOUND_SAMPLE>;

struct Job {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    bool started = false;
    // Shared with the worker, which may still be decoding when the job is taken or dropped.
    std::shared_ptr<std::promise<Decoded>> promise = std::make_shared<std::promise<Decoded>>();
    std::future<Decoded> future = promise->get_future();
};

struct Prefetcher {
    std::mutex lock;
    std::list<Job> jobs;
    std::vector<std::thread> workers;
    int running = 0;
};

// Never destroyed, like the sample registry: workers are joined by DropPrefetchedSamples.
Prefetcher& ThePrefetcher() {
    static auto* prefetcher = new Prefetcher;
    return *prefetcher;
}

int WorkerLimit() {
    const unsigned int processors = std::thread::hardware_concurrency();
    if (processors == 0) {
        return 1; // unknown
    }
    return static_cast<int>(processors) - 1; // none on one processor: loads decode themselves
}

void Work(Prefetcher& prefetcher) {
    for (;;) {
        std::shared_ptr<std::promise<Decoded>> promise;
        const unsigned char* data = nullptr;
        std::size_t size = 0;
        {
            std::lock_guard<std::mutex> guard(prefetcher.lock);
            auto job = prefetcher.jobs.begin();
            while (job != prefetcher.jobs.end() && job->started) {
                ++job;
            }
            if (job == prefetcher.jobs.end()) {
                --prefetcher.running;
                return;
            }
            job->started = true;
            promise = job->promise;
            data = job->data;
            size = job->size;
        }
        try {
            promise->set_value(DecodeOggVorbis(data, size));
        } catch (...) {
            // Out of memory: the load that takes it fails as it would have decoding itself.
            promise->set_exception(std::current_exception());
        }
    }
}

} // namespace

void PrefetchSample(const unsigned char* data, std::size_t size) {
    if (data == nullptr || size == 0) {
        return;
    }
    Prefetcher& prefetcher = ThePrefetcher();
    std::lock_guard<std::mutex> guard(prefetcher.lock);
    for (const Job& job : prefetcher.jobs) {
        if (job.data == data && job.size == size) {
            return;
        }
    }
    prefetcher.jobs.emplace_back();
    prefetcher.jobs.back().data = data;
    prefetcher.jobs.back().size = size;
    if (prefetcher.running < WorkerLimit()) {
        ++prefetcher.running;
        prefetcher.workers.emplace_back(Work, std::ref(prefetcher));
    }
}

bool TakePrefetchedSample(const unsigned char* data, std::size_t size,
                          std::unique_ptr<FSOUND_SAMPLE>& sample) {
    Prefetcher& prefetcher = ThePrefetcher();
    std::future<Decoded> future;
    {
        std::lock_guard<std::mutex> guard(prefetcher.lock);
        auto job = prefetcher.jobs.begin();
        while (job != prefetcher.jobs.end() && !(job->data == data && job->size == size)) {
            ++job;
        }
        if (job == prefetcher.jobs.end()) {
            return false;
        }
        const bool started = job->started;
        future = std::move(job->future);
        prefetcher.jobs.erase(job);
        if (!started) {
            future = {};
        }
    }
    // Not begun yet: quicker to decode here than to wait for a worker to get to it.
    sample = future.valid() ? future.get() : DecodeOggVorbis(data, size);
    return true;
}

void DropPrefetchedSamples() {
    Prefetcher& prefetcher = ThePrefetcher();
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> guard(prefetcher.lock);
        prefetcher.jobs.remove_if([](const Job& job) { return !job.started; });
        workers.swap(prefetcher.workers);
    }
    // With nothing left to start, each worker ends after the decode it is in.
    for (std::thread& worker : workers) {
        worker.join();
    }
    std::lock_guard<std::mutex> guard(prefetcher.lock);
    prefetcher.jobs.clear();
}

} // namespace port
