#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace qirvo {

// A pass checks its stop token before each pixel and paints nothing once it is set.
using WorkerRoutine = std::function<void(std::stop_token)>;

// The threads started into one handle field. Starting a new one leaves the earlier ones
// running; stopping the field stops every one of them, so no forgotten pass can
// paint after a stop.
class WorkerHandle {
 public:
  WorkerHandle() = default;
  WorkerHandle(const WorkerHandle&) = delete;
  WorkerHandle& operator=(const WorkerHandle&) = delete;
  ~WorkerHandle();

  bool holdsAny() const;
  // How many thread handles the field keeps, running or finished but not yet reaped.
  std::size_t heldCount() const;

 private:
  friend bool startWorker(WorkerRoutine routine, WorkerHandle* field);
  friend void stopWorker(WorkerHandle& field);
  friend void waitWorker(WorkerHandle& field);

  struct Kept {
    std::jthread thread;
    // Set by the thread as its routine returns; such a thread joins at once.
    std::shared_ptr<std::atomic<bool>> finished;
  };
  std::vector<Kept> takeAll();
  std::vector<Kept> takeFinished();

  mutable std::mutex mutex_;
  std::vector<Kept> threads_;
};

// Runs the routine on a new thread. With a field the thread is kept there, and the
// field's threads that have ended are reaped first; without one it is detached and runs
// until its routine returns or the process ends.
bool startWorker(WorkerRoutine routine, WorkerHandle* field = nullptr);

// Requests the stop and returns only once the thread has ended; afterwards it paints
// nothing more. A field with no thread, or a finished one, is left as it is.
void stopWorker(WorkerHandle& field);

// Waits, without asking them to stop, until every thread of the field has ended by itself.
// For tests and benchmarks that need a pass's finished result.
void waitWorker(WorkerHandle& field);

}  // namespace qirvo
