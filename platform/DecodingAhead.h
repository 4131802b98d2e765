#pragma once
// Decoding ahead: stored files decoded on worker threads while the loading goes on, each taken by
// the load of the same bytes. Only the waiting changes: the result is the one the decoder gives,
// and a load still happens where and when the game makes it.
#include "platform/Threads.h"

#include <cstddef>
#include <exception>
#include <future>
#include <list>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace port {

// One worker per spare processor for every kind of decoding together, so the thread that loads
// keeps a core; false when none is left (the load then decodes by itself).
bool ClaimDecodingWorker();
void ReleaseDecodingWorker();

template <typename Result> class DecodingAhead {
  public:
    using Decoded = std::unique_ptr<Result>;
    using Decoder = Decoded (*)(const unsigned char*, std::size_t);

    explicit DecodingAhead(Decoder decode) : decode_(decode) {}
    ~DecodingAhead() { Drop(); }
    DecodingAhead(const DecodingAhead&) = delete;
    DecodingAhead& operator=(const DecodingAhead&) = delete;

    // Queues the bytes (the same bytes twice are decoded once).
    void Start(const unsigned char* data, std::size_t size) {
        std::lock_guard<std::mutex> guard(lock_);
        for (const Job& job : jobs_) {
            if (job.data == data && job.size == size) {
                return;
            }
        }
        jobs_.emplace_back();
        jobs_.back().data = data;
        jobs_.back().size = size;
        if (ClaimDecodingWorker()) {
            workers_.reserve(workers_.size() + 1); // so keeping the thread cannot throw
            try {
                workers_.push_back(StartThread([this] { Work(); }));
            } catch (const std::system_error&) {
                // No thread to be had: one worker fewer, and a load nobody began decodes itself.
                ReleaseDecodingWorker();
            }
        }
    }

    // The decoded result of queued bytes, waiting for its worker if it is still decoding (or
    // decoding here if no worker has begun it); false when the bytes were not queued.
    bool Take(const unsigned char* data, std::size_t size, Decoded& result) {
        std::future<Decoded> future;
        {
            std::lock_guard<std::mutex> guard(lock_);
            auto job = jobs_.begin();
            while (job != jobs_.end() && !(job->data == data && job->size == size)) {
                ++job;
            }
            if (job == jobs_.end()) {
                return false;
            }
            if (job->started) {
                future = std::move(job->future);
            }
            jobs_.erase(job);
        }
        // Not begun yet: quicker to decode here than to wait for a worker to get to it.
        result = future.valid() ? future.get() : decode_(data, size);
        return true;
    }

    // Drops every decode nobody took and waits for the workers to end.
    void Drop() {
        std::vector<std::thread> workers;
        {
            std::lock_guard<std::mutex> guard(lock_);
            jobs_.remove_if([](const Job& job) { return !job.started; });
            workers.swap(workers_);
        }
        // With nothing left to start, each worker ends after the decode it is in.
        for (std::thread& worker : workers) {
            worker.join();
        }
        std::lock_guard<std::mutex> guard(lock_);
        jobs_.clear();
    }

  private:
    struct Job {
        const unsigned char* data = nullptr;
        std::size_t size = 0;
        bool started = false;
        // Shared with the worker, which may still be decoding when the job is taken or dropped.
        std::shared_ptr<std::promise<Decoded>> promise = std::make_shared<std::promise<Decoded>>();
        std::future<Decoded> future = promise->get_future();
    };

    void Work() {
        for (;;) {
            std::shared_ptr<std::promise<Decoded>> promise;
            const unsigned char* data = nullptr;
            std::size_t size = 0;
            {
                std::lock_guard<std::mutex> guard(lock_);
                auto job = jobs_.begin();
                while (job != jobs_.end() && job->started) {
                    ++job;
                }
                if (job == jobs_.end()) {
                    ReleaseDecodingWorker();
                    return;
                }
                job->started = true;
                promise = job->promise;
                data = job->data;
                size = job->size;
            }
            try {
                promise->set_value(decode_(data, size));
            } catch (...) {
                // Out of memory: the load that takes it fails as it would have decoding itself.
                promise->set_exception(std::current_exception());
            }
        }
    }

    Decoder decode_;
    std::mutex lock_;
    std::list<Job> jobs_;
    std::vector<std::thread> workers_;
};

} // namespace port
