#pragma once
// Serves the shared repository over git's smart HTTP protocol by running `git http-backend` as a
// CGI child for each request, with the member already authenticated by the hub.
#include <httplib.h>

#include <functional>
#include <optional>
#include <string>

#include "repo/shared_repo.h"
#include "store/hub_store.h"

namespace sorvanta::hub {

inline constexpr std::size_t max_push_bytes = std::size_t(1) << 30;

struct git_request {
  std::string sub_path;  // after "/git": "/info/refs", "/git-upload-pack", "/git-receive-pack"
  bool is_push = false;  // receive-pack or its advertisement
};

// What the path and query ask for; nothing for paths the hub does not serve.
std::optional<git_request> classify_git_request(const std::string& method, const std::string& path,
                                                const std::string& service);

// Runs http-backend and streams its answer. `reader` is the request body (POST only);
// `after_push` runs once a receive-pack answer has been sent in full.
void serve_git(shared_repo& repo, const std::string& data_dir, const git_request& what, const member_record& member,
               const httplib::Request& req, httplib::Response& res, const httplib::ContentReader* reader,
               std::function<void()> after_push);

}  // namespace sorvanta::hub
