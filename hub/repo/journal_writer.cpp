/*
 * Takes team journal posts from concurrent callers, stores each batch with one hub_store call,
 * then commits every pending post to the shared repository. submit queues a post under the mutex;
 * a waiting thread that finds no write in progress takes the whole queue, writes it without the
 * lock, then marks each entry done and wakes the others. recover is meant to run once, before any
 * submit, so that posts a crash left committed but unmarked are marked instead of committed twice.
 */
#include "journal_writer.h"

#include <iostream>

namespace sorvanta::hub {

journal_writer::journal_writer(hub_store& store, shared_repo& repo) : m_store(store), m_repo(repo) {}

void journal_writer::recover() {
  const auto pending = m_store.pending_posts();
  if (pending.empty()) return;
  // A post whose commit landed just before a crash carries its id in the commit message.
  const auto recorded = m_repo.recorded_post_ids(1000);
  std::vector<std::int64_t> done;
  for (const auto& p : pending) {
    if (recorded.count(p.id)) done.push_back(p.id);
  }
  if (!done.empty()) m_store.mark_in_repo(done);
  // Whatever is still pending after marking is committed now.
  commit_pending();
}

void journal_writer::commit_pending() {
  const auto pending = m_store.pending_posts();
  if (pending.empty()) return;
  std::string error;
  if (!m_repo.commit_posts(pending, error)) {
    // The posts stay stored and pending; the next post or restart commits them.
    std::cerr << "sorvanta-hub: could not commit " << pending.size()
              << " journal post(s) to the shared repository: " << error << "\n";
    return;
  }
  std::vector<std::int64_t> ids;
  for (const auto& p : pending) ids.push_back(p.id);
  m_store.mark_in_repo(ids);
}

std::exception_ptr journal_writer::write_batch(const std::vector<queued_post*>& batch) {
  try {
    std::vector<new_post> posts;
    for (auto* q : batch) posts.push_back(q->post);
    const auto ids = m_store.add_posts(posts);
    // Ids are matched to posts by position, so the batch and the ids share one order.
    for (std::size_t i = 0; i < batch.size(); ++i) batch[i]->id = ids[i];
  } catch (...) {
    return std::current_exception();
  }
  // A failed commit does not fail the submit: the posts are stored and stay pending for a later
  // commit_pending.
  try {
    commit_pending();
  } catch (const std::exception& e) {
    std::cerr << "sorvanta-hub: committing journal posts failed: " << e.what() << "\n";
  }
  return nullptr;
}

std::int64_t journal_writer::submit(const new_post& post) {
  // mine lives on this thread's stack and the queue holds only its address; that address stays
  // valid because this loop does not return before some thread has set done.
  queued_post mine{post, 0, false, nullptr};
  std::unique_lock lock(m_queue_mutex);
  m_queue.push_back(&mine);
  while (!mine.done) {
    if (m_writing) {
      m_queue_done.wait(lock);
      continue;
    }
    // This thread writes everything queued so far, its own post included.
    m_writing = true;
    std::vector<queued_post*> batch;
    batch.swap(m_queue);
    // Writing runs unlocked, so posts arriving meanwhile queue up and form the next batch.
    lock.unlock();
    const auto error = write_batch(batch);
    lock.lock();
    for (auto* q : batch) {
      q->done = true;
      q->error = error;
    }
    m_writing = false;
    m_queue_done.notify_all();
  }
  // Every post of a batch gets the same error, so a failed store throws in each submitter of that
  // batch.
  if (mine.error) std::rethrow_exception(mine.error);
  return mine.id;
}

}  // namespace sorvanta::hub
