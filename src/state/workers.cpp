#include "state/workers.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace qirvo {

namespace {

template <class Threads>
void joinAll(Threads& threads) {
  for (auto& t : threads)
    if (t.thread.joinable()) t.thread.join();
}

}  // namespace

WorkerHandle::~WorkerHandle() {
  stopWorker(*this);
}

bool WorkerHandle::holdsAny() const {
  std::lock_guard lock(mutex_);
  return !threads_.empty();
}

std::size_t WorkerHandle::heldCount() const {
  std::lock_guard lock(mutex_);
  return threads_.size();
}

std::vector<WorkerHandle::Kept> WorkerHandle::takeAll() {
  std::lock_guard lock(mutex_);
  return std::exchange(threads_, {});
}

std::vector<WorkerHandle::Kept> WorkerHandle::takeFinished() {
  std::lock_guard lock(mutex_);
  const auto firstFinished = std::stable_partition(
      threads_.begin(), threads_.end(), [](const Kept& k) { return !k.finished->load(); });
  std::vector<Kept> done(std::make_move_iterator(firstFinished),
                         std::make_move_iterator(threads_.end()));
  threads_.erase(firstFinished, threads_.end());
  return done;
}

bool startWorker(WorkerRoutine routine, WorkerHandle* field) {
  try {
    if (!field) {
      // Detached workers never see a stop request.
      std::thread([r = std::move(routine)] { r(std::stop_token{}); }).detach();
      return true;
    }
    // Each kept thread holds its stack until it is joined: a field that only ever grew
    // would keep one per speckle pass ever chosen, megabytes each.
    auto finished = field->takeFinished();
    joinAll(finished);

    auto flag = std::make_shared<std::atomic<bool>>(false);
    std::jthread t([r = std::move(routine), flag](std::stop_token stop) {
      r(stop);
      flag->store(true);
    });
    std::lock_guard lock(field->mutex_);
    field->threads_.push_back({std::move(t), std::move(flag)});
    return true;
  } catch (const std::system_error&) {
    return false;  // the routine simply does not run
  }
}

void stopWorker(WorkerHandle& field) {
  // Never join under the lock: a joined routine may start or stop workers itself.
  auto threads = field.takeAll();
  for (auto& t : threads) t.thread.request_stop();
  joinAll(threads);
}

void waitWorker(WorkerHandle& field) {
  auto threads = field.takeAll();
  joinAll(threads);
}

}  // namespace qirvo
