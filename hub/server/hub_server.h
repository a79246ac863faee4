#pragma once
// The hub's HTTP API under /team/ and the shared repository under /git, on one httplib server.
#include <httplib.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "repo/journal_writer.h"
#include "repo/shared_repo.h"
#include "server/member_gate.h"
#include "store/hub_store.h"

namespace sorvanta::hub {

inline constexpr std::size_t max_feed_notes = 200;

class hub_server {
 public:
  hub_server(std::string data_dir, hub_store& store, shared_repo& repo);

  // Commits posts that a crash left out of the repository; call once before serving.
  void recover();
  void install(httplib::Server& server);

 private:
  void info(const httplib::Request& req, httplib::Response& res);
  void feed(const httplib::Request& req, httplib::Response& res);
  void post_journal(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader);
  void invite(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader);
  void git(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader* reader);
  std::string notes_json();

  const std::string m_data_dir;
  hub_store& m_store;
  shared_repo& m_repo;
  member_gate m_gate;
  journal_writer m_journal;
  std::mutex m_notes_json_mutex;
  std::shared_ptr<const std::vector<shared_note>> m_notes_json_source;
  std::string m_notes_json;
};

}  // namespace sorvanta::hub
