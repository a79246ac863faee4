// sorvanta-hub: the team hub. `init` creates a hub in a data folder and prints the owner's token
// once; `serve` answers the team API and the shared git repository; `deactivate` takes a member's
// seat and tokens away.
#include <httplib.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>
#include <memory>

#include "core/requests.h"
#include "core/token.h"
#include "repo/shared_repo.h"
#include "server/command_line.h"
#include "server/git_http.h"
#include "server/hub_server.h"
#include "server/local_time.h"
#include "store/hub_store.h"

namespace sorvanta::hub {
namespace {

// Used when --port is absent; --port 0 asks the system for any free port instead.
constexpr int default_port = 4380;

const char* const usage =
    "usage:\n"
    "  sorvanta-hub init --data DIR --org NAME --seats N --owner-email E [--owner-name NAME]\n"
    "  sorvanta-hub serve --data DIR [--host H] [--port P] [--tls-cert FILE --tls-key FILE]\n"
    "  sorvanta-hub deactivate --data DIR --email E\n";

// Runtime failures return 1; main keeps 2 for command-line errors.
int fail(const std::string& message) {
  std::cerr << "sorvanta-hub: " << message << "\n";
  return 1;
}

// A slash is added only when needed: "data" and "data/" both give "data/hub.db". An empty dir
// gives just the name, relative to the working directory.
std::string join_path(const std::string& dir, const std::string& name) {
  return dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
}

// git runs with this environment and nothing else of ours: no user or system config, no prompts.
environment git_environment(const std::string& data_dir) {
  // Falls back to a fixed search path when PATH is unset. Pointing HOME at the data folder makes
  // git look for its global config there instead of in the user's home.
  const char* path = getenv("PATH");
  return {std::string("PATH=") + (path ? path : "/usr/local/bin:/usr/bin:/bin"), "HOME=" + data_dir,
          "GIT_CONFIG_NOSYSTEM=1", "GIT_TERMINAL_PROMPT=0", "LC_ALL=C"};
}

std::optional<int> parse_number(const std::string& text, int low, int high) {
  // Only digits are accepted, so signs, spaces and empty text are refused. Allowing nine digits at
  // most keeps stoi below the int limit (999999999 < 2147483647), so it cannot throw. Example:
  // "65536" with high 65535 parses, then fails the range check.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const int value = std::stoi(text);
  if (value < low || value > high) return std::nullopt;
  return value;
}

int run_init(const command_line& cl) {
  const auto data = cl.get("data"), org = cl.get("org"), seats_text = cl.get("seats"), email = cl.get("owner-email");
  if (!data || !org || !seats_text || !email) return fail("init needs --data, --org, --seats and --owner-email");
  const auto seats = parse_number(*seats_text, 1, 100000);
  if (!seats) return fail("--seats must be a whole number from 1 to 100000");
  if (!is_plausible_email(*email)) return fail("--owner-email is not an e-mail address");
  const std::string name = cl.get("owner-name").value_or(email->substr(0, email->find('@')));
  const auto org_length = utf8_length(*org), name_length = utf8_length(name);
  // utf8_length counts characters, not bytes. When it yields no value, the text is refused just as
  // for a zero count.
  if (!org_length || *org_length == 0 || *org_length > 100 || org->find_first_of("\n\r") != std::string::npos) {
    return fail("--org must be one line of 1 to 100 characters");
  }
  if (!name_length || *name_length == 0 || *name_length > 100 || name.find_first_of("<>\n\r") != std::string::npos) {
    return fail("--owner-name must be 1 to 100 characters without '<' or '>'");
  }
  // An existing folder is accepted; the checks below then refuse it if it already holds the
  // database or the repository. A newly made folder is accessible to its owner only (0700).
  if (mkdir(data->c_str(), 0700) != 0 && errno != EEXIST) return fail("cannot create " + *data);
  const std::string db_path = join_path(*data, hub_store::file_name);
  const std::string repo_path = join_path(*data, shared_repo::folder_name);
  if (access(db_path.c_str(), F_OK) == 0 || access(repo_path.c_str(), F_OK) == 0) {
    return fail(*data + " already holds a hub; pick an empty folder");
  }
  // The token is made before anything is written, so a failure here leaves the folder as it was.
  const auto token = generate_token();
  if (!token) return fail("could not make a random token");
  // The repository is created before the database, and the owner's token reaches the store only as
  // its hash.
  const std::string error = shared_repo::create(repo_path, git_environment(*data), *org, now_local().day);
  if (!error.empty()) return fail(error);
  try {
    hub_store::create(db_path, *org, *seats, name, *email, token_hash(*token));
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  // The plain token is printed this once and stored nowhere.
  std::cout << "Created the team hub \"" << *org << "\" in " << *data << " with " << *seats << " write seats.\n"
            << "Owner token for " << *email << " (shown only now; keep it safe):\n"
            << *token << "\n";
  return 0;
}

int run_serve(const command_line& cl) {
  const auto data = cl.get("data");
  if (!data) return fail("serve needs --data DIR");
  const std::string host = cl.get("host").value_or("127.0.0.1");
  // 0 is accepted here and is handled as bind-to-any-port below.
  const auto port = parse_number(cl.get("port").value_or(std::to_string(default_port)), 0, 65535);
  if (!port) return fail("--port must be a number from 0 to 65535");
  const auto cert = cl.get("tls-cert"), key = cl.get("tls-key");
  if (cert.has_value() != key.has_value()) return fail("--tls-cert and --tls-key go together");

  const std::string db_path = join_path(*data, hub_store::file_name);
  // Read and write access to the database file is required, so a folder that was never initialised
  // is refused before anything is opened.
  if (access(db_path.c_str(), R_OK | W_OK) != 0) return fail(*data + " holds no hub; run sorvanta-hub init first");
  char resolved[PATH_MAX];
  // The data folder is made absolute, so the repository path and git's HOME do not depend on the
  // working directory.
  if (!realpath(data->c_str(), resolved)) return fail("cannot resolve " + *data);
  const std::string data_dir = resolved;

  std::unique_ptr<hub_store> store;
  try {
    store = std::make_unique<hub_store>(db_path);
    // Reading the organisation at once makes a database without its record fail here with a
    // message, rather than on the first request.
    store->org();
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  shared_repo repo(join_path(data_dir, shared_repo::folder_name), git_environment(data_dir));
  hub_server hub(data_dir, *store, repo);
  // This runs before any route is installed or any port is bound, so leftover posts are committed
  // before a client can read the feed.
  hub.recover();

  std::unique_ptr<httplib::Server> server;
  if (cert) {
    server = std::make_unique<httplib::SSLServer>(cert->c_str(), key->c_str());
    if (!server->is_valid()) return fail("cannot load the TLS certificate or key");
  } else {
    server = std::make_unique<httplib::Server>();
  }
  // A connection holds a worker while it is open (git transfers, idle keep-alive clients), so
  // keep plenty of workers and let idle connections go soon.
  server->new_task_queue = [] { return new httplib::ThreadPool(64); };
  server->set_keep_alive_timeout(2);
  // Answers are small and written in pieces; without this, delayed ACKs add 40 ms to some.
  server->set_tcp_nodelay(true);
  // httplib refuses request bodies above max_push_bytes (1 GiB), which caps the size of a push.
  server->set_payload_max_length(max_push_bytes);
  hub.install(*server);

  // bind_to_any_port answers the chosen port, or a non-positive value on failure. A fixed port
  // yields itself or -1, so bound <= 0 means no socket is listening.
  const int bound = *port == 0 ? server->bind_to_any_port(host) : (server->bind_to_port(host, *port) ? *port : -1);
  if (bound <= 0) return fail("cannot listen on " + host + ":" + std::to_string(*port));
  const std::string shown_host = host == "0.0.0.0" || host == "::" ? "127.0.0.1" : host;
  const bool v6 = shown_host.find(':') != std::string::npos;
  // One JSON line on stdout, flushed by endl, carries the URL with the port actually bound.
  std::cout << "{\"url\":\"" << (cert ? "https" : "http") << "://" << (v6 ? "[" : "") << shown_host << (v6 ? "]" : "")
            << ":" << bound << "/\"}" << std::endl;
  // Blocks for as long as the server runs.
  return server->listen_after_bind() ? 0 : fail("the server stopped unexpectedly");
}

int run_deactivate(const command_line& cl) {
  const auto data = cl.get("data"), email = cl.get("email");
  if (!data || !email) return fail("deactivate needs --data and --email");
  try {
    hub_store store(join_path(*data, hub_store::file_name));
    // Returns false when no member other than an owner has that address, so owners cannot be
    // deactivated this way.
    if (!store.deactivate(*email)) return fail("no member other than the owner has the e-mail " + *email);
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  std::cout << *email << " is inactive: their seat is free and their tokens no longer work.\n";
  return 0;
}

}  // namespace
}  // namespace sorvanta::hub

int main(int argc, char** argv) {
  using namespace sorvanta::hub;
  // A child (git) that exits early must not take the hub down with a write to its closed pipe.
  signal(SIGPIPE, SIG_IGN);
  std::string error;
  // Each command accepts only the options listed with it.
  const auto cl = parse_command_line(std::vector<std::string>(argv + 1, argv + argc),
                                     {{"init", {"data", "org", "seats", "owner-email", "owner-name"}},
                                      {"serve", {"data", "host", "port", "tls-cert", "tls-key"}},
                                      {"deactivate", {"data", "email"}}},
                                     error);
  if (!cl) {
    std::cerr << "sorvanta-hub: " << error << "\n" << usage;
    return 2;
  }
  if (cl->command == "init") return run_init(*cl);
  if (cl->command == "serve") return run_serve(*cl);
  // Any command other than init and serve reaches run_deactivate.
  return run_deactivate(*cl);
}
