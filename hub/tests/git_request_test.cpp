#include <gtest/gtest.h>

#include "server/git_http.h"

namespace sorvanta::hub {
namespace {

// Which git requests the hub serves, and which count as a push (refused to viewers).
TEST(git_requests, only_smart_http_is_served_and_pushes_are_recognised) {
  struct row {
    const char* method;
    const char* path;
    const char* service;
    int expected;
  };  // -1 refused, 0 read, 1 push
  for (const row& r : {
           row{"GET", "/git/info/refs", "git-upload-pack", 0},
           row{"GET", "/git/info/refs", "git-receive-pack", 1},
           row{"POST", "/git/git-upload-pack", "", 0},
           row{"POST", "/git/git-receive-pack", "", 1},
           row{"POST", "/git/git-receive-pack", "git-upload-pack", 1},  // the query does not disguise a push
           row{"GET", "/git/info/refs", "", -1},                        // dumb protocol
           row{"GET", "/git/HEAD", "", -1},
           row{"GET", "/git/objects/info/packs", "", -1},
           row{"GET", "/git/git-receive-pack", "", -1},
           row{"POST", "/git/info/refs", "git-receive-pack", -1},
           row{"POST", "/git/../hub.db", "", -1},
           row{"POST", "/gitx/git-upload-pack", "", -1},
           row{"GET", "/git/info/refs", "git-upload-archive", -1},
       }) {
    const auto what = classify_git_request(r.method, r.path, r.service);
    const int got = !what ? -1 : what->is_push ? 1 : 0;
    EXPECT_EQ(got, r.expected) << r.method << " " << r.path << "?service=" << r.service;
  }
}

}  // namespace
}  // namespace sorvanta::hub
