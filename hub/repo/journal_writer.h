#pragma once
// Team journal posts on their way in: stored (and synced) first, then committed to the shared
// repository. Posts that arrive while another batch is being written wait and then go together:
// one database sync and one run of git for all of them.
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <vector>

#include "repo/shared_repo.h"
#include "store/hub_store.h"

namespace sorvanta::hub {

class journal_writer {
 public:
  journal_writer(hub_store& store, shared_repo& repo);
  journal_writer(const journal_writer&) = delete;
  journal_writer& operator=(const journal_writer&) = delete;

  // Commits posts that a crash left out of the repository; call once before serving.
  void recover();
  // Stores a post and commits it to the repository. Answers the stored post's id; throws when it
  // could not be stored. A post that could not be committed stays pending for the next one.
  std::int64_t submit(const new_post& post);

 private:
  struct queued_post {
    new_post post;
    std::int64_t id = 0;
    bool done = false;
    std::exception_ptr error;
  };

  // Stores a batch in one transaction and commits everything pending; answers why storing failed.
  std::exception_ptr write_batch(const std::vector<queued_post*>& batch);
  // Commits every stored post that is not in the repository yet.
  void commit_pending();

  hub_store& m_store;
  shared_repo& m_repo;
  std::mutex m_queue_mutex;
  std::condition_variable m_queue_done;
  std::vector<queued_post*> m_queue;
  bool m_writing = false;
};

}  // namespace sorvanta::hub
