/*
 * Serves git's smart HTTP protocol by running git http-backend as a CGI child.
 * classify_git_request accepts only the upload-pack and receive-pack requests; serve_git spools
 * the request body to an unnamed temporary file, builds the CGI environment, starts the child
 * reading that file, parses its header block into the response and then streams the rest of its
 * output in chunks. The child and any bytes read past the headers are shared with the provider
 * lambdas, which keep them alive until the response ends, then reap the child and call after_push.
 */
#include "git_http.h"

#include <fcntl.h>
#include <unistd.h>

#include <memory>

#include "server/json_reply.h"

namespace sorvanta::hub {
namespace {

// Header values that go into the child's environment: printable ASCII only.
bool is_safe_value(const std::string& value) {
  for (unsigned char c : value) {
    if (c < 0x20 || c > 0x7e) return false;
  }
  // Values of 1024 bytes or more are refused as well.
  return value.size() < 1024;
}

// Closes the descriptor on every return path of serve_git.
struct fd_owner {
  int fd = -1;
  explicit fd_owner(int f) : fd(f) {}
  ~fd_owner() {
    if (fd >= 0) close(fd);
  }
  fd_owner(const fd_owner&) = delete;
  fd_owner& operator=(const fd_owner&) = delete;
};

// Reads the CGI header block; whatever came after it is left in `rest`.
bool read_cgi_headers(int fd, httplib::Response& res, std::string& rest) {
  std::string buffer;
  char chunk[8192];
  std::size_t end = std::string::npos;
  std::size_t sep = 0;
  while (true) {
    // Either a CRLF or a bare LF blank line ends the header block; CRLF is checked first.
    if ((end = buffer.find("\r\n\r\n")) != std::string::npos) {
      sep = 4;
      break;
    }
    if ((end = buffer.find("\n\n")) != std::string::npos) {
      sep = 2;
      break;
    }
    // Gives up after more than 64 KiB without a blank line, or on end of file or a read error.
    if (buffer.size() > 65536) return false;
    const ssize_t r = read(fd, chunk, sizeof chunk);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    buffer.append(chunk, static_cast<std::size_t>(r));
  }
  // Bytes read past the blank line belong to the body and are sent first.
  rest = buffer.substr(end + sep);
  // 200 unless the child sends a Status header.
  res.status = 200;
  std::size_t start = 0;
  const std::string head = buffer.substr(0, end);
  while (start < head.size()) {
    auto nl = head.find('\n', start);
    if (nl == std::string::npos) nl = head.size();
    std::string line = head.substr(start, nl - start);
    start = nl + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string name = line.substr(0, colon);
    std::string value = line.substr(colon + 1);
    while (!value.empty() && value.front() == ' ') value.erase(0, 1);
    // The answer is streamed in chunks, so the child's length does not apply.
    if (name == "Status") {
      // "Status: 404 Not Found" gives 404, since atoi stops at the space.
      res.status = std::atoi(value.c_str());
    } else if (name != "Content-Length") {
      res.set_header(name.c_str(), value);
    }
  }
  // A Status without a leading number gives 0 and fails the read.
  return res.status >= 100;
}

}  // namespace

std::optional<git_request> classify_git_request(const std::string& method, const std::string& path,
                                                const std::string& service) {
  const std::string prefix = "/git";
  // Matching the prefix alone is not enough; only the exact sub paths below are accepted.
  if (path.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  const std::string sub = path.substr(prefix.size());
  if (method == "GET" && sub == "/info/refs") {
    // is_push marks receive-pack requests; upload-pack only reads.
    if (service == "git-upload-pack") return git_request{sub, false};
    if (service == "git-receive-pack") return git_request{sub, true};
    return std::nullopt;  // the dumb protocol is not served
  }
  if (method == "POST" && sub == "/git-upload-pack") return git_request{sub, false};
  if (method == "POST" && sub == "/git-receive-pack") return git_request{sub, true};
  return std::nullopt;
}

void serve_git(shared_repo& repo, const std::string& data_dir, const git_request& what, const member_record& member,
               const httplib::Request& req, httplib::Response& res, const httplib::ContentReader* reader,
               std::function<void()> after_push) {
  // The body goes to an unnamed file first, so the child can read it at its own pace while the
  // hub streams the answer; nothing of it stays on disk.
  fd_owner body(open(data_dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
  // Failing to create the unnamed file in the data folder ends the request here.
  if (body.fd < 0) {
    reply_error(res, {500, "hub failure", "The hub could not store the request; check its data folder."});
    return;
  }
  std::size_t total = 0;
  bool too_large = false, write_failed = false;
  if (reader) {
    (*reader)([&](const char* data, std::size_t length) {
      // Counting before writing stops the read at the first chunk that passes the limit.
      total += length;
      if (total > max_push_bytes) {
        too_large = true;
        return false;
      }
      // Loops over short writes until the whole chunk is on disk.
      for (std::size_t done = 0; done < length;) {
        const ssize_t w = write(body.fd, data + done, length - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
          write_failed = true;
          return false;
        }
        done += static_cast<std::size_t>(w);
      }
      return true;
    });
  }
  if (too_large) {
    reply_error(res, {413, "too large", "The push is larger than the hub accepts (1 GiB)."});
    return;
  }
  if (write_failed) {
    reply_error(res, {500, "hub failure", "The hub could not store the request; is its disk full?"});
    return;
  }
  // The child reads from the current offset, so the file is rewound after writing.
  lseek(body.fd, 0, SEEK_SET);

  environment env = repo.base_env();
  env.push_back("GIT_PROJECT_ROOT=" + data_dir);
  env.push_back("GIT_HTTP_EXPORT_ALL=1");
  // For example "/shared.git/info/refs", resolved under GIT_PROJECT_ROOT to the repository in
  // data_dir.
  env.push_back(std::string("PATH_INFO=/") + shared_repo::folder_name + what.sub_path);
  env.push_back("REQUEST_METHOD=" + req.method);
  // The query string is rebuilt from the classification rather than taken from the client.
  env.push_back(
      std::string("QUERY_STRING=") +
      (what.sub_path == "/info/refs" ? (what.is_push ? "service=git-receive-pack" : "service=git-upload-pack") : ""));
  // git http-backend allows receive-pack by default only when REMOTE_USER is set.
  env.push_back("REMOTE_USER=" + member.email);
  env.push_back("REMOTE_ADDR=" + req.remote_addr);
  // Ref updates made by the push are logged under the member's name and email.
  env.push_back("GIT_COMMITTER_NAME=" + member.name);
  env.push_back("GIT_COMMITTER_EMAIL=" + member.email);
  if (reader) {
    // The length is the spooled byte count, so a chunked upload also gets one.
    env.push_back("CONTENT_LENGTH=" + std::to_string(total));
    const auto type = req.get_header_value("Content-Type");
    if (is_safe_value(type)) env.push_back("CONTENT_TYPE=" + type);
  }
  const auto protocol = req.get_header_value("Git-Protocol");
  if (!protocol.empty() && is_safe_value(protocol)) env.push_back("HTTP_GIT_PROTOCOL=" + protocol);

  // Shared ownership lets the provider lambdas keep the child alive after serve_git returns.
  auto child = std::make_shared<streaming_child>(std::vector<std::string>{"git", "http-backend"}, env, body.fd);
  if (!child->started()) {
    reply_error(res, {500, "hub failure", "The hub could not start git; is git installed?"});
    return;
  }
  auto rest = std::make_shared<std::string>();
  // When the headers cannot be read, the child is killed and reaped before the error reply.
  if (!read_cgi_headers(child->out_fd(), res, *rest)) {
    child->finish(true);
    reply_error(res, {502, "git failed", "git http-backend gave no answer; see the hub's log."});
    return;
  }
  const std::string content_type =
      res.has_header("Content-Type") ? res.get_header_value("Content-Type") : "application/octet-stream";
  // Removed here so the content provider sets the type exactly once.
  res.headers.erase("Content-Type");  // set again, once, by the content provider
  // Only a receive-pack POST changes refs; the ref advertisement GET does not.
  const bool is_push_rpc = what.is_push && req.method == "POST";
  res.set_chunked_content_provider(
      content_type,
      [child, rest](std::size_t, httplib::DataSink& sink) {
        // The first call sends the bytes left over from reading the headers.
        if (!rest->empty()) {
          const bool ok = sink.write(rest->data(), rest->size());
          rest->clear();
          return ok;
        }
        char chunk[65536];
        while (true) {
          const ssize_t r = read(child->out_fd(), chunk, sizeof chunk);
          if (r < 0 && errno == EINTR) continue;
          if (r < 0) return false;
          // End of the child's output ends the chunked response.
          if (r == 0) {
            sink.done();
            return true;
          }
          // One read per provider call; the library calls again for more.
          return sink.write(chunk, static_cast<std::size_t>(r));
        }
      },
      [child, is_push_rpc, after_push](bool success) {
        // Kills the child when the response failed, such as when the client went away; after_push
        // runs whenever a push response ends, successful or not.
        child->finish(!success);
        if (is_push_rpc && after_push) after_push();
      });
}

}  // namespace sorvanta::hub
