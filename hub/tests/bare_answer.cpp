// The reference for the hub benchmark: the same HTTP library answering a fixed small JSON body,
// so the figures show what the hub adds on top of the library itself.
#include <httplib.h>

#include <iostream>

int main() {
  httplib::Server server;
  server.new_task_queue = [] { return new httplib::ThreadPool(64); };
  server.set_keep_alive_timeout(2);
  server.set_tcp_nodelay(true);
  server.Get("/bare", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("{\"ok\":true}", "application/json");
  });
  server.Post("/bare", [](const httplib::Request&, httplib::Response& res) {
    res.status = 201;
    res.set_content("{\"ok\":true}", "application/json");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  if (port <= 0) return 1;
  std::cout << "{\"url\":\"http://127.0.0.1:" << port << "/\"}" << std::endl;
  return server.listen_after_bind() ? 0 : 1;
}
